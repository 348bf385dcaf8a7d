#pragma once

#include "app/web_services/web_services.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

class AppState;

// The state of one main window around its editor: which sheet is up, the
// queue of sheets held back while an operator notice or the home panel is
// shown, the checks made when the window comes on screen, the first-run
// flow (introduction, NEUTRINO folder set-up, tutorial) and the tutorial's
// delayed start. The window shows what it says and reports back what the
// user closed; everything runs on the main thread.
class MainWindowState : public QObject {
    Q_OBJECT

  public:
    // The sheets a main window shows; NoUpdate is the update-check result.
    enum class Sheet { Intro, Notice, CrashConsent, Update, Feedback, Welcome, NoUpdate };
    // The sheets that wait in the queue, in this order of kinds.
    enum class HeldSheet { Update, Feedback, NoUpdate };

    static constexpr const char *kHasSeenIntroKey = "orvel.hasSeenIntro";
    static constexpr const char *kHasSeenTutorialKey = "orvel.hasSeenTutorial";
    static constexpr const char *kLastUpdateCheckKey = "orvel.update.lastCheck";
    static constexpr const char *kSkipBuildKey = "orvel.update.skipBuild";
    static constexpr int kCrashReportLimit = 5;
    static constexpr double kUpdateCheckIntervalSeconds = 86'400;
    static constexpr int kTutorialDelayMs = 500;
    static constexpr int kRequestedTutorialDelayMs = 200;

    // User defaults, clock and scheduler come from the state's environment.
    MainWindowState(AppState &state, WebServices &services, QObject *parent = nullptr);
    ~MainWindowState() override;

    AppState &appState() const { return m_state; }
    WebServices::Reporting &reporting() const { return *m_reporting; }
    const QUuid &noticeWindow() const { return m_noticeWindow; }

    bool isShown(Sheet sheet) const;
    const std::optional<OperatorNotice> &noticeOnScreen() const { return m_noticeOnScreen; }
    // Notices waiting besides the one on screen, for the notice sheet.
    int remainingNotices() const { return m_services.remainingNotices(); }
    bool showTutorial() const { return m_showTutorial; }
    bool tutorialPending() const { return m_tutorialPending; }
    bool tutorialWaitsForHome() const { return m_tutorialWaitsForHome; }
    bool hasCheckedWelcome() const { return m_hasCheckedWelcome; }
    const QList<HeldSheet> &heldSheets() const { return m_heldSheets; }

    // A sheet, the alert or the tutorial is up, scheduled or waiting, or the
    // home panel is shown. The notice sheet does not count.
    bool isPresentingSomething() const;

    // --- The held-sheet queue ----------------------------------------------
    void present(HeldSheet kind);
    // Like present, but held while the home panel is shown.
    void requestSheet(HeldSheet kind);
    bool presentNextHeldSheet();
    // One turn later: a held sheet, else the next operator notice.
    void scheduleFollowUp();
    // The window reports that a sheet went away, however it was closed.
    void sheetDismissed(Sheet sheet);
    // The user closed a sheet's window (its close button, Escape) while it
    // was up: the introduction counts as finished, the welcome sheet as
    // "あとで" and the notice as read; the others are just dismissed.
    void sheetClosedByUser(Sheet sheet);

    // --- Coming on screen, closing, quitting --------------------------------
    // Each time the window comes on screen: the first-run check (once).
    void windowDidAppear();
    void runLaunchChecks();
    void windowClosed();
    void forgetUpdateCheckIfUnshown();

    // --- Updates and notices ----------------------------------------------------
    void automaticUpdateCheckFinished(bool updateFound);
    void checkForUpdateOnRequest();
    void requestedUpdateCheckFinished(bool updateFound);
    void showNextNoticeIfPossible();
    void closeNotice();

    // --- First run and tutorial ---------------------------------------------------
    void introFinished();
    void welcomeFinished();
    void scheduleTutorial(int delayMs);
    void tutorialClosed();
    // The overlay could not be shown: the tutorial ends without counting
    // as seen.
    void tutorialUnavailable();
    void showTutorialOnRequest();
    void showIntroOnRequest();
    void homeVisibilityChanged(bool shown);

    // Called first on each change of the home panel's visibility, for the
    // panels that follow it (piano roll, mixer, home).
    void setFollowHome(std::function<void(bool shown)> follow) { m_followHome = std::move(follow); }

  Q_SIGNALS:
    void sheetChanged(orvel::MainWindowState::Sheet sheet, bool shown);
    void tutorialChanged(bool shown);

  private:
    void setShown(Sheet sheet, bool shown);
    void setShowTutorial(bool shown);
    void tutorialDecision();
    bool welcomeNeeded() const;
    void cancelTutorialTimer();
    bool flag(const char *key) const;
    void later(int milliseconds, std::function<void()> work);

    AppState &m_state;
    WebServices &m_services;
    std::unique_ptr<WebServices::Reporting> m_reporting;
    QUuid m_noticeWindow;
    std::function<void(bool)> m_followHome;

    bool m_showIntro = false;
    bool m_showWelcome = false;
    bool m_hasCheckedWelcome = false;
    bool m_showTutorial = false;
    bool m_tutorialWaitsForHome = false;
    bool m_showCrashConsent = false;
    bool m_showUpdate = false;
    bool m_showFeedback = false;
    bool m_showNoUpdate = false;
    bool m_tutorialPending = false;
    // The tutorial's one restartable timer: a start whose number is stale
    // was cancelled or replaced.
    int m_tutorialTimer = 0;
    std::optional<OperatorNotice> m_noticeOnScreen;
    QList<HeldSheet> m_heldSheets;
};

} // namespace orvel
