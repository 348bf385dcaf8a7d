#pragma once

#include "editor/track_slider_drag.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace orvel {

// A track's pan slider, painted, with a knob in the track's colour. The same
// promise as the volume fader: a press is a drag's first change, moves are
// further changes, the release reports nothing; Alt held reports the centre.
class PanSlider : public QWidget {
    Q_OBJECT

  public:
    explicit PanSlider(QWidget *parent = nullptr);

    std::function<void()> onBegin;
    std::function<void(double)> onChange;

    double value() const { return m_value; }
    void setValue(double value);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    bool isDragging() const { return m_drag.dragging(); }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void changeTo(const QMouseEvent &event);

    double m_value = 0.0;
    QColor m_tint = Qt::gray;
    TrackSliderDrag m_drag;
    bool m_hovered = false;
};

} // namespace orvel
