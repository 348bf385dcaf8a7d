#pragma once

#include <QRect>

class QPainter;

namespace orvel {

// The ground of the editor's bars: the toolbar gradient, a 6-point band of
// highlight fading out by its middle along the top, and a one-point divider
// along the bottom.
void paintToolbarBackground(QPainter &painter, const QRect &rect);

} // namespace orvel
