#pragma once

#include "editor/transport/transport_readout_texts.h"

#include <QWidget>

namespace orvel {

class PianoRollViewModel;

// The recessed position box of the toolbar: bar.beat, min:sec and the tempo
// in force at the playhead, each over a small label. Read-only; the toolbar
// makes it the face of the song-settings button.
class TransportReadout : public QWidget {
    Q_OBJECT

  public:
    explicit TransportReadout(PianoRollViewModel &model, QWidget *parent = nullptr);

    const TransportReadoutTexts &texts() const { return m_texts; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void refresh();

    PianoRollViewModel &m_model;
    TransportReadoutTexts m_texts;
};

} // namespace orvel
