#pragma once

#include <QWidget>

namespace orvel {

class AppState;
class IssuesToolbarButton;
class PianoRollViewModel;
class StudioLabel;
class StudioSymbolButton;
class ToolButton;

// The toolbar's second row: the synthesis-result switches, the issue
// counter, the pitch-curve edit mode with its tools, the timing edit mode,
// the phoneme switch and the note inspector switch. Only flags and the
// editing model's pitch-curve operations; the canvas does the drawing.
class PianoRollEditRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kVibratoDepthCents = 40;
    static constexpr double kVibratoRateHz = 5.5;
    static constexpr int kSmoothingWindow = 9;

    PianoRollEditRow(PianoRollViewModel &model, AppState &app, QWidget *parent = nullptr);

    ToolButton *waveformSwitch() const { return m_waveform; }
    ToolButton *pitchCurveSwitch() const { return m_pitchCurve; }
    IssuesToolbarButton *issuesButton() const { return m_issues; }
    ToolButton *f0ModeSwitch() const { return m_f0Mode; }
    // The pitch-curve tools, present while the f0 mode is on and a curve exists.
    QWidget *f0Tools() const { return m_f0Tools; }
    QString rangeText() const;
    StudioSymbolButton *vibratoButton() const { return m_vibrato; }
    StudioSymbolButton *smoothButton() const { return m_smooth; }
    StudioSymbolButton *straightenButton() const { return m_straighten; }
    ToolButton *timingModeSwitch() const { return m_timingMode; }
    StudioSymbolButton *resetAllButton() const { return m_resetAll; }
    ToolButton *phonemeSwitch() const { return m_phonemes; }
    ToolButton *inspectorSwitch() const { return m_inspector; }

  private:
    void refresh();

    PianoRollViewModel &m_model;
    AppState &m_app;
    ToolButton *m_waveform = nullptr;
    ToolButton *m_pitchCurve = nullptr;
    IssuesToolbarButton *m_issues = nullptr;
    ToolButton *m_f0Mode = nullptr;
    QWidget *m_f0Tools = nullptr;
    QWidget *m_range = nullptr;
    StudioSymbolButton *m_vibrato = nullptr;
    StudioSymbolButton *m_smooth = nullptr;
    StudioSymbolButton *m_straighten = nullptr;
    ToolButton *m_timingMode = nullptr;
    StudioSymbolButton *m_resetAll = nullptr;
    ToolButton *m_phonemes = nullptr;
    ToolButton *m_inspector = nullptr;
    bool m_takeShown = true; // as the row last showed it
};

} // namespace orvel
