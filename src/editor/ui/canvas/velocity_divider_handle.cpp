/*
 * Paints a draggable bar and reports vertical drag distances through onDrag, leaving any resizing
 * to its owner. A left press stores the starting point, moves are measured from it, and the
 * release clears it; m_dragging selects the accent fill meanwhile.
 */
#include "editor/ui/canvas/velocity_divider_handle.h"

#include "base/ui/studio_look.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

namespace orvel {

VelocityDividerHandle::VelocityDividerHandle(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setCursor(Qt::SizeVerCursor);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { update(); });
}

void VelocityDividerHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = StudioLook::color(m_dragging ? StudioColor::StudioAccent : StudioColor::StudioHairline);
    if (m_dragging)
        fill.setAlphaF(fill.alphaF() * 0.5);
    painter.fillRect(rect(), fill);
    QColor dots = StudioLook::color(StudioColor::StudioTextTertiary);
    dots.setAlphaF(dots.alphaF() * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dots);
    const QPointF centre = QRectF(rect()).center();
    // Three dots 3 wide and 7 apart: around a centre at x = 100 they sit at 93, 100 and 107.
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QRectF(centre.x() + i * 7.0 - 1.5, centre.y() - 1.5, 3, 3));
}

void VelocityDividerHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position();
}

void VelocityDividerHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF moved = event->position() - *m_pressAt;
    // Less than one pixel is still a click. Once dragging, smaller distances count too, so
    // returning to the start reports 0.
    if (!m_dragging && QLineF(QPointF(), moved).length() < 1.0)
        return;
    if (!m_dragging) {
        m_dragging = true;
        update();
    }
    if (onDrag)
        onDrag(moved.y());
}

void VelocityDividerHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt.reset();
    if (m_dragging) {
        m_dragging = false;
        update();
    }
}

} // namespace orvel
