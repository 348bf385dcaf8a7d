/*
 * Lays items out in two passes: place() first groups item indices into lines, then turns each line
 * into rectangles. oneLine() measures the whole row to see whether it must break at all, and the
 * trailing group to see whether it fits beside the last leading line. height() runs the same
 * placement, so it cannot disagree with the rectangles.
 */
#include "base/wrap_row.h"

#include <algorithm>

namespace orvel {

namespace {

struct WrapRowLine {
    QList<qsizetype> items;
    int used = 0; // width taken by the items and the gaps between them
    int height = 0;
    bool trailing = false;
};

} // namespace

QSize WrapRow::oneLine(const QList<QSize> &sizes) const
{
    int width = 0;
    int height = 0;
    for (const QSize &size : sizes) {
        // Widths 30 and 20 with spacing 8 give 30 + 8 + 20 = 58.
        width += (width > 0 ? spacing : 0) + size.width();
        height = std::max(height, size.height());
    }
    return {width, height};
}

QList<QRect> WrapRow::place(const QList<QSize> &sizes, qsizetype firstTrailing, int width) const
{
    // Keeps the index usable below: a negative one makes every item trailing, one past the end
    // makes none trailing.
    firstTrailing = std::clamp<qsizetype>(firstTrailing, 0, sizes.size());
    QList<WrapRowLine> lines;
    const auto add = [&](qsizetype index, bool trailing, bool mayJoinLast) {
        const QSize size = sizes[index];
        // An item wider than the row fails the width test on any line but is still put on the
        // fresh one, so it stands alone. With width 100 and spacing 10, items of 60 and 30 share a
        // line (60 + 10 + 30 = 100) and a following 20 starts the next.
        if (lines.isEmpty() || !mayJoinLast || lines.last().trailing != trailing ||
            lines.last().used + spacing + size.width() > width) {
            lines.append(WrapRowLine{{}, 0, 0, trailing});
        }
        WrapRowLine &line = lines.last();
        line.used += (line.items.isEmpty() ? 0 : spacing) + size.width();
        line.height = std::max(line.height, size.height());
        line.items.append(index);
    };

    if (oneLine(sizes).width() <= width) {
        // Everything on one line: the trailing items after the flexible gap.
        WrapRowLine line;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            line.items.append(i);
            line.height = std::max(line.height, sizes[i].height());
        }
        lines.append(line);
    } else {
        for (qsizetype i = 0; i < firstTrailing; ++i)
            add(i, false, true);
        const QSize trailing = oneLine(sizes.mid(firstTrailing));
        // The trailing items join the last leading line as a whole group or not at all; add()
        // never mixes the two kinds on a line.
        const bool besideLast = !lines.isEmpty() && firstTrailing < sizes.size() &&
                                lines.last().used + spacing + trailing.width() <= width;
        if (besideLast) {
            WrapRowLine &line = lines.last();
            for (qsizetype i = firstTrailing; i < sizes.size(); ++i)
                line.items.append(i);
            line.height = std::max(line.height, trailing.height());
        } else {
            for (qsizetype i = firstTrailing; i < sizes.size(); ++i)
                add(i, true, true);
        }
    }

    // Sized up front and filled by index, so the result follows the order of `sizes`.
    QList<QRect> rects(sizes.size());
    int y = 0;
    for (const WrapRowLine &line : std::as_const(lines)) {
        // Leading items from the left, trailing ones back from the right.
        int left = 0;
        int right = width;
        QList<qsizetype> trailingItems;
        for (qsizetype index : line.items) {
            if (index >= firstTrailing) {
                trailingItems.append(index);
                continue;
            }
            const QSize size = sizes[index];
            rects[index] = QRect(QPoint(left, y + (line.height - size.height()) / 2), size);
            left += size.width() + spacing;
        }
        // Walked backwards so the last item ends at the right edge and the order is kept: in a
        // width of 200 with spacing 10, trailing widths 30 and 20 land at x 140 and 180.
        for (auto it = trailingItems.crbegin(); it != trailingItems.crend(); ++it) {
            const QSize size = sizes[*it];
            right -= size.width();
            rects[*it] =
                QRect(QPoint(std::max(0, right), y + (line.height - size.height()) / 2), size);
            right -= spacing;
        }
        y += line.height + lineSpacing;
    }
    return rects;
}

int WrapRow::height(const QList<QSize> &sizes, qsizetype firstTrailing, int width) const
{
    int bottom = 0;
    // QRect::bottom() is y + height - 1, hence the 1. No line spacing is counted below the last
    // line, and no items give 0.
    for (const QRect &rect : place(sizes, firstTrailing, width))
        bottom = std::max(bottom, rect.bottom() + 1);
    return bottom;
}

} // namespace orvel
