#pragma once

#include "synthesis/neutrino_installation_finder.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvel {

class AppState;

// What the first-run welcome screen knows and does: the NEUTRINO folder
// the detection found (or the user picked and it is not an installation),
// the further candidates, whether the terms sheet is up, and the steps of
// its buttons. The choice is stored only through the application state.
//
// Detection looks at files only; nothing it finds is started. Taking a
// folder stores it and rescans the voices: permissions are repaired only
// when the user asks for it in the settings.
class WelcomeModel : public QObject {
    Q_OBJECT

  public:
    struct Services {
        // The home folder the detection searches.
        QString home;
        // The folder panel: the chosen folder, or nothing when cancelled.
        std::function<std::optional<QString>()> chooseFolder;
        // Opens an address in the desktop's browser.
        std::function<void(const QUrl &)> openURL;
    };

    enum class MainCard { BuiltInIdle, BuiltInRunning, BuiltInDone, Found, NotFound };

    WelcomeModel(AppState &state, Services services, QObject *parent = nullptr);

    AppState &state() const { return m_state; }
    void setServices(Services services) { m_services = std::move(services); }

    bool didAutoScan() const { return m_didAutoScan; }
    const std::optional<QString> &detectedPath() const { return m_detectedPath; }
    const QList<NEUTRINOInstallationFinder::Candidate> &allCandidates() const
    {
        return m_allCandidates;
    }
    bool showLicenseSheet() const { return m_showLicenseSheet; }
    void setShowLicenseSheet(bool shown);

    MainCard mainCard() const;
    bool showsCandidateList() const;
    bool hasBundledEngine() const { return m_hasBundled; }
    // The status of detectedPath, as of the last change or appearance.
    const std::optional<NEUTRINOInstallationFinder::InstallationStatus> &detectedStatus() const
    {
        return m_status;
    }
    // Why the last attempt to store a folder could not be saved, else nothing.
    const std::optional<QString> &saveError() const { return m_saveError; }
    // The last stage line of a built-in set-up that failed, until a new one starts.
    const std::optional<QString> &setupFailureLine() const { return m_setupFailure; }
    bool isDetecting() const { return m_detecting; }
    // Ends once the running detection's results are applied.
    QFuture<void> detection() const { return m_detection; }
    bool hasFinished() const { return m_finished; }

    // The view came on screen: the first time the detection starts; every
    // time the shown folder's status is read afresh.
    void appear();
    // Searches again off the main thread and replaces both results; ignored
    // while a search runs.
    void runAutoDetect();
    void useFolder(const QString &path);
    void chooseFolder();
    void startBundledSetup();
    // "あとで": leaves without storing anything.
    void later();
    // "はじめる" after the built-in set-up.
    void begin();
    void openNeutrinoSite();

  Q_SIGNALS:
    void changed();
    // Once, when the user is done with the screen.
    void finished();

  private:
    void setDetectedPath(std::optional<QString> path);
    void refreshStatus();
    void finish();

    AppState &m_state;
    Services m_services;
    bool m_didAutoScan = false;
    std::optional<QString> m_detectedPath;
    QList<NEUTRINOInstallationFinder::Candidate> m_allCandidates;
    bool m_showLicenseSheet = false;
    bool m_hasBundled = false;
    std::optional<NEUTRINOInstallationFinder::InstallationStatus> m_status;
    std::optional<QString> m_saveError;
    std::optional<QString> m_setupFailure;
    bool m_detecting = false;
    QFuture<void> m_detection;
    bool m_finished = false;
};

} // namespace orvel
