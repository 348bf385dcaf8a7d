#pragma once

#include <initializer_list>

class QPainter;

namespace orvel {

// Whether the painter maps logical units onto the device by its pixel ratio
// alone, with its origin on a whole device pixel, and each of `lengths`
// spans whole device pixels: then a picture made at that ratio and drawn
// at the origin lands on exactly the pixels a direct drawing would.
bool drawsOnWholeDevicePixels(const QPainter &painter, std::initializer_list<double> lengths);

} // namespace orvel
