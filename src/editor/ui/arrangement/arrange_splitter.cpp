/*
 * Follows a drag of the bar and reports it through callbacks. A press stores the global position,
 * the first move past the threshold sets m_dragging and calls onBegin, and that move and later
 * ones call onDrag. The release clears both states. Hovering and dragging also choose the fill
 * colour.
 */
#include "editor/ui/arrangement/arrange_splitter.h"

#include "base/studio_palette.h"
#include "base/ui/studio_look.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace orvel {

namespace {

constexpr double kDragThreshold = 1.0;

} // namespace

ArrangeSplitter::ArrangeSplitter(Axis axis, QWidget *parent) : QWidget(parent), m_axis(axis)
{
    // A vertical bar stands between areas side by side, so its width is fixed and it reports
    // horizontal movement.
    if (axis == Axis::Vertical) {
        setFixedWidth(kThickness);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setCursor(Qt::SplitHCursor);
    } else {
        setFixedHeight(kThickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::SplitVCursor);
    }
    setAttribute(Qt::WA_Hover);
}

void ArrangeSplitter::paintEvent(QPaintEvent *)
{
    QColor fill;
    if (m_dragging) {
        fill = StudioLook::color(StudioColor::StudioAccent);
        fill.setAlphaF(0.6 * fill.alphaF());
    } else {
        fill = StudioLook::color(m_hovering ? StudioColor::StudioBorder : StudioColor::StudioHairline);
    }
    QPainter(this).fillRect(rect(), fill);
}

void ArrangeSplitter::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void ArrangeSplitter::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void ArrangeSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press is passed on to the parent widget.
        event->ignore();
        return;
    }
    m_pressAt = event->globalPosition();
}

void ArrangeSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF moved = event->globalPosition() - *m_pressAt;
    if (!m_dragging) {
        // Movement counts in both directions: on a vertical bar a move of (0, 2) starts the drag
        // and reports 0.
        if (std::hypot(moved.x(), moved.y()) < kDragThreshold)
            return;
        m_dragging = true;
        update();
        if (onBegin)
            onBegin();
    }
    // This is the total since the press, not a step: pointer offsets of 3 and then 5 report 3 and
    // then 5, so the caller must not add them up.
    if (onDrag)
        onDrag(m_axis == Axis::Vertical ? moved.x() : moved.y());
}

void ArrangeSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt.reset();
    if (m_dragging) {
        m_dragging = false;
        update();
    }
}

void ArrangeSplitter::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Cleared here so that the bar does not reappear highlighted.
    m_hovering = false;
}

} // namespace orvel
