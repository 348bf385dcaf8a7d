#pragma once

#include "synthesis/diagnosis.h"
#include "synthesis/synthesis_log_model.h"
#include "synthesis/ui/synthesis_log_panel.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;

namespace orvel {

class AppState;
class DiagnosisPanel;
class SectionHeader;
class StudioButton;
class StudioLabel;
class SynthesisProgressPanel;

// What the last NEUTRINO run did, read live from the application state:
// its progress with a stop button while it runs; afterwards the completed
// panel when it succeeded, else a warning; the diagnosis of a known
// failure; and the numbered log. It never changes the log; its only write
// is the play-after-synthesis setting of its checkbox.
class SynthesisLogView : public QWidget {
    Q_OBJECT

  public:
    explicit SynthesisLogView(AppState &state, QWidget *parent = nullptr,
                              SynthesisLogPanel::Scheduler schedule = {});

    SynthesisLogModel &model() { return m_model; }
    QCheckBox *autoPlayBox() const { return m_autoPlay; }
    SynthesisProgressPanel *progressPanel() const { return m_progress; }
    StudioButton *stopButton() const { return m_stop; }
    StudioLabel *hintLabel() const { return m_hint; }
    StudioLabel *warningLabel() const { return m_warning; }
    DiagnosisPanel *diagnosisPanel() const { return m_diagnosis; }
    SynthesisLogPanel *logPanel() const { return m_log; }
    StudioLabel *noLogLabel() const { return m_noLog; }
    // How often the diagnosis was worked out (changes within one
    // event-loop turn share one).
    int diagnosisRuns() const { return m_diagnosisRuns; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void stateChanged(int property);
    void refreshStatus();
    void refreshLog();
    // The list and the diagnosis follow the log once per event-loop turn.
    void scheduleTurn();
    void refreshTurn();
    // The state's log into the list, and its new lines into the findings.
    void takeInLog();
    void refreshDiagnosis();

    AppState &m_state;
    SynthesisLogModel m_model;
    QCheckBox *m_autoPlay;
    QWidget *m_running;
    SynthesisProgressPanel *m_progress;
    StudioButton *m_stop;
    StudioLabel *m_hint;
    StudioLabel *m_warning;
    DiagnosisPanel *m_diagnosis;
    SynthesisLogPanel *m_log;
    StudioLabel *m_noLog;
    QWidget *m_noLogRoom;
    // What the diagnosis rules found in the run's lines so far: new lines
    // are added, a new log is read again.
    Diagnosis::LogFindings m_findings;
    uint64_t m_findingsLog = 0;
    int64_t m_findingsTaken = 0;
    bool m_turnPending = false;
    // The log changed since the list last took it in.
    bool m_logPending = false;
    int m_diagnosisRuns = 0;
};

} // namespace orvel
