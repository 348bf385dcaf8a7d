#pragma once

#include "editor/track_slider_drag.h"

#include <QWidget>

#include <functional>

namespace orvel {

// A track's volume fader, painted. It shows the value its caller sets and
// reports the user's wish: a press is a drag's first change (`onBegin`, then
// `onChange` with the volume under the pointer), every move another
// `onChange`, and the release nothing. With Alt held, a change reports unity
// gain; Alt is read from each event, so letting it go mid-drag returns to
// the pointer's volume. The caller sets the size; the whole frame is live.
class VerticalVolumeSlider : public QWidget {
    Q_OBJECT

  public:
    explicit VerticalVolumeSlider(QWidget *parent = nullptr);

    std::function<void()> onBegin;
    std::function<void(double)> onChange;

    double value() const { return m_value; }
    void setValue(double value);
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

    double m_value = 1.0;
    TrackSliderDrag m_drag;
    bool m_hovered = false;
};

} // namespace orvel
