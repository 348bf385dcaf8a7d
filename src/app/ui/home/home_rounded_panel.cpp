/*
 * Fills the widget with one palette colour under rounded corners. The colour is looked up at each
 * paint, so a repaint is enough to follow a change of appearance.
 */
#include "app/ui/home/home_rounded_panel.h"

#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

HomeRoundedPanel::HomeRoundedPanel(StudioColor color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
}

void HomeRoundedPanel::setRadius(double radius)
{
    m_radius = radius;
    update();
}

void HomeRoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, StudioLook::color(m_color));
}

} // namespace orvel
