/*
 * Draws a vertical fader and turns left-button presses and drags into value changes.
 * VolumeFaderGeometry supplies both the painted shapes and the value for a pointer height, so the
 * knob and the mouse follow the same scale. New values go through m_drag to the onBegin and
 * onChange callbacks. The hover flag pairs the tooltip's start with its end.
 */
#include "editor/ui/vertical_volume_slider.h"

#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/track_control_accessible.h"
#include "editor/volume_fader_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

QString volumeHelpText()
{
    return AppLanguage::shared().localized(QStringLiteral("音量（Alt を押しながら触ると 100% に戻ります）"));
}

void fillCapsule(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // Half the shorter side gives fully round ends: a bar 4 wide and 100 high gets a radius of 2.
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

VerticalVolumeSlider::VerticalVolumeSlider(QWidget *parent) : QWidget(parent)
{
    TrackControlAccessible::install();
    setObjectName(QStringLiteral("volumeFader"));
    setFocusPolicy(Qt::NoFocus);
}

// Does not call onChange, so the owner can set the value from outside without setting off another
// change.
void VerticalVolumeSlider::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QSize VerticalVolumeSlider::sizeHint() const
{
    return {18, 120};
}

void VerticalVolumeSlider::paintEvent(QPaintEvent *)
{
    const VolumeFaderGeometry g{QSizeF(size()), m_value};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillCapsule(painter, g.grooveRect(), StudioLook::color(StudioColor::StudioBackground));
    fillCapsule(painter, g.fillRect(), StudioLook::color(StudioColor::StudioOrange));
    painter.fillRect(g.unityMarkRect(), StudioLook::color(StudioColor::StudioPictureOutline));

    const QRectF knob = g.knobRect();
    // For a knob without width the enlarged shadows below would still be visible, so all three
    // ellipses are skipped.
    if (knob.width() > 0) {
        painter.setPen(Qt::NoPen);
        // A soft shadow one point below the knob.
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawEllipse(knob.translated(0, 1).adjusted(-1.0, -1.0, 1.0, 1.0));
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawEllipse(knob.translated(0, 1).adjusted(-0.25, -0.25, 0.25, 0.25));
        painter.setBrush(Qt::white);
        painter.drawEllipse(knob);
    }
}

// Hands the new value to the callbacks but leaves m_value alone; the picture moves once setValue()
// is called.
void VerticalVolumeSlider::changeTo(const QMouseEvent &event)
{
    const VolumeFaderGeometry g{QSizeF(size()), m_value};
    m_drag.change(g.valueAt(event.position().y(), event.modifiers().testFlag(Qt::AltModifier)), onBegin, onChange);
}

void VerticalVolumeSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The press itself already sets the value under the pointer, before any movement.
    changeTo(*event);
}

void VerticalVolumeSlider::mouseMoveEvent(QMouseEvent *event)
{
    // A drag ended by hideEvent() stays ended, even if the button is still held when moves arrive
    // again.
    if (m_drag.dragging() && event->buttons().testFlag(Qt::LeftButton))
        changeTo(*event);
}

void VerticalVolumeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag.end();
}

void VerticalVolumeSlider::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    StudioTooltipController::hoverChanged(true, volumeHelpText(), this);
}

void VerticalVolumeSlider::leaveEvent(QEvent *)
{
    // Reads and clears the flag in one step, so the tooltip is told of the end once, whether
    // leaving or hiding comes first.
    if (std::exchange(m_hovered, false))
        StudioTooltipController::hoverChanged(false, QString());
}

void VerticalVolumeSlider::hideEvent(QHideEvent *)
{
    // A hidden slider may not receive the release or the leave event, so the drag and the hover
    // are both ended here.
    m_drag.end();
    if (std::exchange(m_hovered, false))
        StudioTooltipController::hoverChanged(false, QString());
}

} // namespace orvel
