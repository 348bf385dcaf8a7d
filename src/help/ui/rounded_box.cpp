/*
 * Paints a rounded panel beneath its child widgets, and supplies the hairline as the same widget
 * with square corners and a fixed height of one. A fill or outline that is not set is left out, so
 * the box can be either alone or neither.
 */
#include "help/ui/rounded_box.h"

#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

RoundedBox::RoundedBox(double radius, std::optional<StudioColor> fill, double fillOpacity,
                       std::optional<Outline> outline, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_fill(fill), m_fillOpacity(fillOpacity),
      m_outline(outline)
{
}

void RoundedBox::setFill(std::optional<StudioColor> fill, double opacity)
{
    m_fill = fill;
    m_fillOpacity = opacity;
    update();
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    if (m_fill) {
        QColor fill = StudioLook::color(*m_fill);
        // The opacity scales the palette colour's own alpha: 0.5 at an opacity of 0.5 paints at
        // 0.25.
        fill.setAlphaF(float(fill.alphaF() * m_fillOpacity));
        QPainterPath shape;
        shape.addRoundedRect(area, m_radius, m_radius);
        p.fillPath(shape, fill);
    }
    if (m_outline) {
        QColor stroke = StudioLook::color(m_outline->color);
        stroke.setAlphaF(float(stroke.alphaF() * m_outline->opacity));
        // A pen draws centred on its path, so the path moves in by half the pen's width. With
        // width 1 and radius 10 it is inset by 0.5 with radius 9.5, and the stroke's outer edge
        // meets the fill's.
        const double inset = m_outline->width / 2;
        p.setPen(QPen(stroke, m_outline->width));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), m_radius - inset,
                          m_radius - inset);
    }
}

QWidget *makeHairline(QWidget *parent)
{
    auto *line = new RoundedBox(0, StudioColor::StudioHairline, 1.0, {}, parent);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

} // namespace orvel
