/*
 * Holds the canvas origin and viewport size, storing each new value before signalling so that
 * slots read it back.
 */
#include "editor/canvas/canvas_scroll_state.h"

namespace orvel {

void CanvasScrollState::setOrigin(QPointF origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    Q_EMIT originChanged(origin);
}

void CanvasScrollState::setVisibleSize(QSizeF size)
{
    if (size == m_visibleSize)
        return;
    m_visibleSize = size;
    Q_EMIT visibleSizeChanged(size);
}

} // namespace orvel
