#pragma once

#include "editor/rulers/tap_tempo.h"
#include "editor/rulers/tempo_field.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace orvel {

class PianoRollViewModel;
class StudioSymbolButton;

// The song-settings popover: the tempo at the start of the song (typed,
// stepped or tapped) and the opening time signature. Every change goes
// straight into the song; a run of taps or a held stepper is one undo step.
class SongSettingsView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 300;

    SongSettingsView(PianoRollViewModel &model, TapTempo::Clock clock = TapTempo::monotonicClock(),
                     QWidget *parent = nullptr);
    ~SongSettingsView() override;

    // Sets the typed tempo when the text was changed since it was last
    // shown; the field then shows the song's tempo again. Return and the
    // popover closing call it.
    void commitTempoText();
    void tap();
    void step(int delta);

    QLineEdit *tempoField() const { return m_field; }
    QComboBox *numeratorPicker() const { return m_numerator; }
    QComboBox *denominatorPicker() const { return m_denominator; }
    StudioSymbolButton *tapButton() const { return m_tapButton; }
    StudioSymbolButton *stepUpButton() const { return m_up; }
    StudioSymbolButton *stepDownButton() const { return m_down; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void songChanged();
    void syncTempo();
    void syncSignature();
    void endTapSeries();

    PianoRollViewModel &m_model;
    TempoField m_tempo;
    TapTempo m_taps;
    double m_shownTempo = 0.0;
    bool m_tapGestureOpen = false;
    QLineEdit *m_field = nullptr;
    QComboBox *m_numerator = nullptr;
    QComboBox *m_denominator = nullptr;
    StudioSymbolButton *m_tapButton = nullptr;
    StudioSymbolButton *m_up = nullptr;
    StudioSymbolButton *m_down = nullptr;
};

} // namespace orvel
