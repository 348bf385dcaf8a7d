#pragma once

#include "base/ui/studio_button.h"
#include "synthesis/neutrino_setup_helper.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvel {

class StudioLabel;
class SymbolLabel;

// The settings' "初回実行準備" card: probes the NEUTRINO folder's `bin` for
// programs without execute permission and offers the one-click repair,
// with its log. The repair runs only when the user presses the button; it
// runs off the main thread and its lines arrive one by one.
class NEUTRINOSetupFixupCard : public QWidget {
    Q_OBJECT

  public:
    struct Services {
        std::function<NEUTRINOSetupHelper::Status(const QString &folder)> status;
        // Blocking, on a pool thread; `log` may be called from that thread.
        std::function<bool(const QString &folder, const NEUTRINOSetupHelper::Log &log)> repair;
        static Services standard();
    };
    enum class Outcome { Probing, NoBin, Problems, Ready };

    explicit NEUTRINOSetupFixupCard(Services services = Services::standard(),
                                    QWidget *parent = nullptr);

    // Probes the new folder; the log and the last result stay.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    Outcome outcome() const;
    bool isRunning() const { return m_running; }
    const QStringList &log() const { return m_log; }
    const QString &lastResult() const { return m_lastResult; }
    // The body's texts, as shown.
    QStringList bodyTexts() const;
    StudioButton *recheckButton() const { return m_recheck; }
    StudioButton *repairButton() const { return m_repair; }
    QWidget *spinner() const { return m_spinner; }

    // The one-click repair (the button's action).
    void repair();
    // "再チェック": probes again, then reports a re-check.
    void recheck();

  Q_SIGNALS:
    // After every re-check by the button and after every repair.
    void checked();
    void repairFinished();

  private:
    void probe();
    void rebuild();

    Services m_services;
    QString m_folder;
    std::optional<NEUTRINOSetupHelper::Status> m_status;
    bool m_running = false;
    QStringList m_log;
    QString m_lastResult;

    SymbolLabel *m_icon;
    StudioButton *m_recheck;
    QWidget *m_spinner;
    QVBoxLayout *m_body;
    QPointer<StudioButton> m_repair;
    QStringList m_bodyTexts;
};

} // namespace orvel
