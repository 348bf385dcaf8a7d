#pragma once

#include "app/ui/piano_roll_view.h"

#include <QAbstractButton>

namespace orvel {

// The plain stand-in for a track's row until the arrangement's own card
// and lane take its place: a card with the track's colour, name and voice
// in the track column, the splitter gap, and a lane with the track's notes.
// The card and the lane open the piano roll on the track; dragging the gap
// resizes the track column.
class PianoRollTrackPlaceholder : public PianoRollTrackRow {
    Q_OBJECT

  public:
    PianoRollTrackPlaceholder(PianoRollView &view, const QUuid &trackID, QWidget *parent);

    void setTrackIndex(int index) override;
    void setColumnWidth(double width) override;
    void songChanged() override;

    int trackIndex() const { return m_index; }
    QWidget *card() const { return m_card; }
    QWidget *gap() const { return m_gap; }
    QWidget *lane() const { return m_lane; }

  private:
    PianoRollView &m_view;
    QUuid m_trackID;
    int m_index = 0;
    QWidget *m_card = nullptr;
    QWidget *m_gap = nullptr;
    QWidget *m_lane = nullptr;
};

// The add-track button: a symbol and a bold text in the accent colour on a
// rounded raised face, 26 points tall.
class AddTrackButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit AddTrackButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
