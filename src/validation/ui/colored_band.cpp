/*
 * Fills the exposed part of a widget with one palette colour, its own alpha multiplied by a fixed
 * opacity.
 */
#include "validation/ui/colored_band.h"

#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPaintEvent>

namespace orvel {

ColoredBand::ColoredBand(StudioColor color, double opacity, QWidget *parent)
    : QWidget(parent), m_color(color), m_opacity(opacity)
{
}

void ColoredBand::paintEvent(QPaintEvent *event)
{
    QColor color = StudioLook::color(m_color);
    // An alpha of 0.5 at opacity 0.5 gives 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * m_opacity));
    QPainter(this).fillRect(event->rect(), color);
}

} // namespace orvel
