#pragma once

#include "editor/ui/arrangement/track_slider.h"

#include <QColor>

namespace orvel {

// A track's pan slider, painted, with a knob in the track's colour; Alt
// held reports the centre.
class PanSlider : public TrackSlider {
    Q_OBJECT

  public:
    explicit PanSlider(QWidget *parent = nullptr);

    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    double valueAt(const QMouseEvent &event) const override;
    QString helpText() const override;

  private:
    QColor m_tint = Qt::gray;
};

} // namespace orvel
