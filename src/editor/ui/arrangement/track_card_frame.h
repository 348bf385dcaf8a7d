#pragma once

#include <QWidget>

namespace orvel {

// Rounds a track card's corners over its children and draws the selection
// border on top of them; clicks pass through.
class TrackCardFrame : public QWidget {
  public:
    explicit TrackCardFrame(QWidget *parent);

    bool selected = false;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
