/*
 * Paints the rounded, gradient-filled face of a studio button into a caller's painter and hands
 * back the colour for the caller to draw the label in.
 */
#include "validation/ui/button_face_painter.h"

#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

QColor paintButtonFace(QPainter &painter, const QRect &rect, StudioButton::Kind kind, bool pressed)
{
    const StudioButton::Face f = StudioButton::face(kind, pressed, true);
    // This kind has no face here: it returns before anything is painted or saved.
    if (kind == StudioButton::Kind::FullHit)
        return StudioLook::color(StudioColor::StudioText);
    const bool primary = kind != StudioButton::Kind::Standard;
    const double radius = primary ? 5 : 4;
    const QRectF area = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (f.shadow.alpha() > 0)
        painter.fillPath(shape.translated(0, 0.5 + f.shadowRadius * 0.5), f.shadow);
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, f.top);
    gradient.setColorAt(1, f.bottom);
    const double opacity = painter.opacity();
    // Multiplied into the opacity already set, so buttons in a row dimmed to 0.4 dim with it. The
    // old value returns before the outline, which faceOpacity must not fade.
    painter.setOpacity(opacity * f.faceOpacity);
    painter.fillPath(shape, gradient);
    painter.setOpacity(opacity);
    const QColor outline = primary ? QColor(0, 0, 0, 102) : StudioLook::color(StudioColor::StudioHairline);
    painter.setPen(QPen(outline, 0.75));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
    return f.text;
}

} // namespace orvel
