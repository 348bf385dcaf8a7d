#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace orvel {

// A row of items that stands on one line while it fits and wraps rather
// than squeezing its items: leading items from the left edge, trailing
// items at the right edge after a flexible gap. Where the line is too
// short, the row breaks between items: the leading ones flow onto further
// lines from the left, the trailing ones keep to the right, on the last
// leading line when they fit beside it, else on lines of their own. An
// item keeps its own size; one wider than the row has a line to itself.
// Items are centred vertically on their line.
struct WrapRow {
    int spacing = 0;     // between neighbours on a line
    int lineSpacing = 0; // between lines

    // Each item's rectangle, in order, in a row `width` wide starting at
    // (0, 0); the items [firstTrailing, end) are the trailing ones.
    QList<QRect> place(const QList<QSize> &sizes, qsizetype firstTrailing, int width) const;
    // The height the row needs at `width`.
    int height(const QList<QSize> &sizes, qsizetype firstTrailing, int width) const;
    // The size of the row on one line.
    QSize oneLine(const QList<QSize> &sizes) const;
};

} // namespace orvel
