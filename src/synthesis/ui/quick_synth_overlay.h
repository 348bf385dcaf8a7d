#pragma once

#include "synthesis/ui/wav_scrub_bar.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace orvel {

class StudioButton;
class StudioLabel;
class SynthesisProgressBar;
class ToolButton;
class WAVPlayer;

// The small floating panel that follows a NEUTRINO run and then plays its
// take. During a run: what NEUTRINO is doing, how far it got and how long
// it may still take, a stall warning when one is given, and buttons to open
// the log and to cancel. After a run, with a take: play or pause, stop, the
// time, the waveform scrub bar, save-as, show in the file manager, the log
// and close, and below them what the run left out, when it left out
// something; a take that does not read says why in the player's place. A
// run that was stopped says so, in the take's place, until that note is
// closed. With none of these it is an empty panel. It keeps no state of its
// own: the owner sets the whole state on every change, and the panel acts
// only through the state's actions and the player.
class QuickSynthOverlay : public QWidget {
    Q_OBJECT

  public:
    struct State {
        bool isSynthesizing = false;
        double progress = 0;              // percent; above 100 is shown as it is
        QString stage;                    // in the interface language; empty: unknown
        std::optional<double> eta;        // seconds left
        std::optional<QString> wavPath;   // the last run's take
        std::function<void()> onCancel;   // asks the run to stop
        std::function<void()> onDismiss;  // asks the owner to hide the panel
        std::optional<QString> stalledMessage; // shown as given, during a run only
        std::function<void()> onShowLog;  // none: no log button
        // Shown as given under the take, in the warning colour: what the
        // take's run left out.
        std::optional<QString> takeNotice;
        // The take does not read: the sentence saying why, shown as given
        // in the player's place.
        std::optional<QString> takeProblem;
        // The last run was stopped: the sentence saying so, shown as given
        // in the take's place, and what closing it does.
        std::optional<QString> stoppedNote;
        std::function<void()> onCloseStoppedNote;
    };

    enum class Form { Empty, Progress, Take, Unreadable, Stopped };

    static constexpr int kMaximumPanelWidth = 620;

    explicit QuickSynthOverlay(WAVPlayer &player, QWidget *parent = nullptr,
                               WAVScrubBar::Loader waveformLoader = {});

    void setState(State state);
    const State &state() const { return m_state; }
    Form form() const;

    // What the save-as button does with the take's path; exportWAV unless
    // replaced (tests).
    void setExportAction(std::function<void(const QString &path)> action);

    // The panel's parts, for the owner's tests and its own.
    StudioLabel *stageLabel() const { return m_stage; }
    StudioLabel *etaLabel() const { return m_eta; }
    StudioLabel *percentLabel() const { return m_percent; }
    StudioLabel *stallLabel() const { return m_stall; }
    SynthesisProgressBar *progressBar() const { return m_bar; }
    StudioButton *progressLogButton() const { return m_progressLog; }
    StudioButton *cancelButton() const { return m_cancel; }
    StudioLabel *fileNameLabel() const { return m_fileName; }
    StudioLabel *takeNoticeLabel() const { return m_takeNotice; }
    StudioLabel *takeProblemLabel() const { return m_problemText; }
    ToolButton *problemCloseButton() const { return m_problemClose; }
    StudioLabel *stoppedLabel() const { return m_stoppedText; }
    ToolButton *stoppedLogButton() const { return m_stoppedLog; }
    ToolButton *stoppedCloseButton() const { return m_stoppedClose; }
    ToolButton *playButton() const { return m_play; }
    ToolButton *stopButton() const { return m_stop; }
    StudioLabel *timeLabel() const { return m_time; }
    WAVScrubBar *scrubBar() const { return m_scrub; }
    ToolButton *saveAsButton() const { return m_saveAs; }
    ToolButton *revealButton() const { return m_reveal; }
    ToolButton *takeLogButton() const { return m_takeLog; }
    ToolButton *closeButton() const { return m_close; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *makeProgressBlock();
    QWidget *makeTakeRow(WAVScrubBar::Loader loader);
    QWidget *makeProblemRow();
    QWidget *makeStoppedRow();
    ToolButton *symbolButton(const QString &symbol, QHBoxLayout *row,
                             const QString &tooltipKey = {});
    void refresh();
    void refreshPlayer();

    WAVPlayer &m_player;
    State m_state;
    std::function<void(const QString &)> m_export;

    QWidget *m_progressBlock = nullptr;
    StudioLabel *m_stage = nullptr;
    StudioLabel *m_eta = nullptr;
    StudioLabel *m_percent = nullptr;
    StudioButton *m_progressLog = nullptr;
    StudioButton *m_cancel = nullptr;
    SynthesisProgressBar *m_bar = nullptr;
    StudioLabel *m_stall = nullptr;

    QWidget *m_takeRow = nullptr;
    QWidget *m_takeTick = nullptr;
    StudioLabel *m_fileName = nullptr;
    StudioLabel *m_takeNotice = nullptr;
    ToolButton *m_play = nullptr;
    ToolButton *m_stop = nullptr;
    StudioLabel *m_time = nullptr;
    WAVScrubBar *m_scrub = nullptr;
    ToolButton *m_saveAs = nullptr;
    ToolButton *m_reveal = nullptr;
    ToolButton *m_takeLog = nullptr;
    ToolButton *m_close = nullptr;

    QWidget *m_problemRow = nullptr;
    StudioLabel *m_problemText = nullptr;
    ToolButton *m_problemClose = nullptr;

    QWidget *m_stoppedRow = nullptr;
    StudioLabel *m_stoppedText = nullptr;
    ToolButton *m_stoppedLog = nullptr;
    ToolButton *m_stoppedClose = nullptr;
};

} // namespace orvel
