#pragma once

#include "editor/arrangement/track_slider_drag.h"

#include <QWidget>

#include <functional>

class QMouseEvent;

namespace orvel {

// What a track's painted sliders (the volume fader and the pan slider)
// share. Each shows the value its caller sets and reports the user's wish:
// a press is a drag's first change (`onBegin`, then `onChange` with the
// value under the pointer), every move another `onChange`, and the release
// nothing. Alt is read from each event, so letting it go mid-drag returns
// to the pointer's value. Hovering shows the slider's help text.
class TrackSlider : public QWidget {
    Q_OBJECT

  public:
    std::function<void()> onBegin;
    std::function<void(double)> onChange;

    double value() const { return m_value; }
    void setValue(double value);
    bool isDragging() const { return m_drag.dragging(); }

  protected:
    TrackSlider(const QString &objectName, double value, QWidget *parent);

    // The value the pointer of `event` asks for (Alt held: the resting one).
    virtual double valueAt(const QMouseEvent &event) const = 0;
    virtual QString helpText() const = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void changeTo(const QMouseEvent &event);

    double m_value;
    TrackSliderDrag m_drag;
    bool m_hovered = false;
};

} // namespace orvel
