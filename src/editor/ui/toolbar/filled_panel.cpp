/*
 * Paints a rounded or square ground in a palette colour looked up at each paint, then an optional
 * border on top of it.
 */
#include "editor/ui/toolbar/filled_panel.h"

#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

FilledPanel::FilledPanel(StudioColor fill, double cornerRadius, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_radius(cornerRadius)
{
}

void FilledPanel::setFillOpacity(double opacity)
{
    m_fillOpacity = opacity;
    update();
}

void FilledPanel::setBorder(StudioColor color, double opacity)
{
    m_border = color;
    m_borderOpacity = opacity;
    update();
}

void FilledPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    QColor fill = StudioLook::color(m_fill);
    // The opacity multiplies the colour's own alpha: 0.8 at an opacity of 0.5 is painted at 0.4.
    fill.setAlphaF(fill.alphaF() * m_fillOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, fill);
    if (m_border) {
        QColor border = StudioLook::color(*m_border);
        border.setAlphaF(border.alphaF() * m_borderOpacity);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel inward keeps the one-wide line inside the widget. The radius shrinks by the
        // same half to follow the fill's curve, and stops at 0 for square panels.
        const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(inside, std::max(0.0, m_radius - 0.5), std::max(0.0, m_radius - 0.5));
    }
}

} // namespace orvel
