#pragma once

#include "editor/ui/arrangement/track_slider.h"

namespace orvel {

// A track's volume fader, painted; Alt held reports unity gain. The caller
// sets the size; the whole frame is live.
class VerticalVolumeSlider : public TrackSlider {
    Q_OBJECT

  public:
    explicit VerticalVolumeSlider(QWidget *parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    double valueAt(const QMouseEvent &event) const override;
    QString helpText() const override;
};

} // namespace orvel
