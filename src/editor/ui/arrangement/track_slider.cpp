/*
 * Turns left-button presses and moves into onBegin and onChange by way of m_drag, with the value
 * worked out by the subclass. A drag never writes m_value: the slider moves only when the caller
 * answers with setValue.
 */
#include "editor/ui/arrangement/track_slider.h"

#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/arrangement/track_control_accessible.h"

#include <QMouseEvent>

#include <utility>

namespace orvel {

TrackSlider::TrackSlider(const QString &objectName, double value, QWidget *parent)
    : QWidget(parent), m_value(value)
{
    TrackControlAccessible::install();
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
}

void TrackSlider::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void TrackSlider::changeTo(const QMouseEvent &event)
{
    m_drag.change(valueAt(event), onBegin, onChange);
}

void TrackSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    changeTo(*event);
}

void TrackSlider::mouseMoveEvent(QMouseEvent *event)
{
    // The button is tested as well as the drag, so a move without it held changes nothing.
    if (m_drag.dragging() && event->buttons().testFlag(Qt::LeftButton))
        changeTo(*event);
}

void TrackSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag.end();
}

void TrackSlider::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    StudioTooltipController::hoverChanged(true, helpText(), this);
}

void TrackSlider::leaveEvent(QEvent *)
{
    // Leaving and hiding both end the hover; the exchange lets only the first of them report it.
    if (std::exchange(m_hovered, false))
        StudioTooltipController::hoverChanged(false, QString());
}

void TrackSlider::hideEvent(QHideEvent *)
{
    // A hidden slider may not get the release, so the drag ends here.
    m_drag.end();
    if (std::exchange(m_hovered, false))
        StudioTooltipController::hoverChanged(false, QString());
}

} // namespace orvel
