#pragma once

#include "base/ui/studio_button.h"

#include <QColor>
#include <QRect>

class QPainter;

namespace orvel {

// The face of a StudioButton drawn into a row, for the buttons that rows
// draw themselves; the label is the caller's. Returns the label colour.
QColor paintButtonFace(QPainter &painter, const QRect &rect, StudioButton::Kind kind, bool pressed);

} // namespace orvel
