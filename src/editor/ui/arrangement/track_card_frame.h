#pragma once

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace orvel {

// Rounds a track card's corners over its children and draws the selection
// border on top of them; clicks pass through.
class TrackCardFrame : public QWidget {
  public:
    explicit TrackCardFrame(QWidget *parent);

    bool isSelected() const { return m_selected; }
    // Repaints the border's band alone: the frame lies over the whole card,
    // whose every child a repaint of the frame's rectangle would draw again.
    void setSelected(bool selected);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    // What the frame draws over: the border's band with the corners'
    // squares. Inside it the frame draws nothing.
    QRegion band() const;

    bool m_selected = false;
    // The rounded corners' outside, worked out once per size: a dimmed
    // avatar or a switch under the frame repaints the frame over it.
    QPainterPath m_outside;
    QSize m_outsideSize;
};

} // namespace orvel
