/*
 * Paints a horizontal slider and turns left-button presses and moves into reported values. Both go
 * through changeTo, which asks PanSliderGeometry for the value under the pointer and hands it to
 * m_drag together with onBegin and onChange. The widget does not store that value itself: m_value
 * changes only in setValue, so the knob follows the pointer only if the owner passes the value
 * back.
 */
#include "editor/ui/pan_slider.h"

#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/pan_slider_geometry.h"
#include "editor/ui/track_control_accessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

QString panHelpText()
{
    return AppLanguage::shared().localized(
        QStringLiteral("パン（左右の位置。Alt を押しながら触ると中央に戻ります）"));
}

} // namespace

PanSlider::PanSlider(QWidget *parent) : QWidget(parent)
{
    TrackControlAccessible::install();
    setObjectName(QStringLiteral("panSlider"));
    setFocusPolicy(Qt::NoFocus);
}

void PanSlider::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void PanSlider::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

QSize PanSlider::sizeHint() const
{
    return {80, 14};
}

void PanSlider::paintEvent(QPaintEvent *)
{
    const PanSliderGeometry g{QSizeF(size()), m_value};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF groove = g.grooveRect();
    QPainterPath path;
    path.addRoundedRect(groove, groove.height() / 2.0, groove.height() / 2.0);
    painter.fillPath(path, StudioLook::color(StudioColor::StudioBackground));
    painter.fillRect(g.centreMarkRect(), StudioLook::color(StudioColor::StudioPictureOutline));

    // The outline is stroked on the circle's edge; half of it stays inside.
    const QRectF knob = g.knobRect().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(m_tint);
    // Alpha 204 of 255 makes the white outline 80 % opaque.
    painter.setPen(QPen(QColor(255, 255, 255, 204), 1.0));
    painter.drawEllipse(knob);
}

void PanSlider::changeTo(const QMouseEvent &event)
{
    const PanSliderGeometry g{QSizeF(size()), m_value};
    m_drag.change(g.valueAt(event.position().x(), event.modifiers().testFlag(Qt::AltModifier)), onBegin, onChange);
}

void PanSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    changeTo(*event);
}

void PanSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count only after a press began a drag and while the left button is still held, so a
    // drag ended by hiding stays ended.
    if (m_drag.dragging() && event->buttons().testFlag(Qt::LeftButton))
        changeTo(*event);
}

void PanSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag.end();
}

void PanSlider::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    StudioTooltipController::hoverChanged(true, panHelpText(), this);
}

void PanSlider::leaveEvent(QEvent *)
{
    // Clearing the flag while testing it reports the end of a hover once, even when hiding and
    // leaving both happen.
    if (std::exchange(m_hovered, false))
        StudioTooltipController::hoverChanged(false, QString());
}

void PanSlider::hideEvent(QHideEvent *)
{
    // A slider hidden in mid-drag may not receive the release, so the drag ends here too.
    m_drag.end();
    if (std::exchange(m_hovered, false))
        StudioTooltipController::hoverChanged(false, QString());
}

} // namespace orvel
