/*
 * Paints separator lines with plain rectangle fills, in colours looked up at paint time, so a
 * repaint picks up a new look. Two of the dividers stretch along their length and are fixed across
 * it; the short upright one is fixed both ways.
 */
#include "base/ui/studio_divider.h"

#include "base/ui/studio_look.h"

#include <QPainter>

namespace orvel {

StudioDivider::StudioDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StudioDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioSubtleFill));
}

StudioStrongDivider::StudioStrongDivider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void StudioStrongDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioShadowStrong));
    // Leaves out the first row or column: of a rectangle 2 high the light fill covers row 1, and
    // row 0 stays dark.
    const QRect lightEdge =
        m_orientation == Qt::Horizontal ? rect().adjusted(0, 1, 0, 0) : rect().adjusted(1, 0, 0, 0);
    p.fillRect(lightEdge, StudioLook::color(StudioColor::StudioControlFill));
}

StudioVerticalDivider::StudioVerticalDivider(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void StudioVerticalDivider::paintEvent(QPaintEvent *)
{
    // In a width of 7 the line covers column 3 and leaves 0 to 2 and 4 to 6 free.
    QPainter(this).fillRect(QRect(kSidePadding, 0, kLineWidth, kHeight),
                            StudioLook::color(StudioColor::StudioSubtleFill));
}

} // namespace orvel
