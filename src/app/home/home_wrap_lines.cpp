/*
 * Breaks items into lines greedily, then measures or positions those lines. sizeThatFits() and
 * place() both go through lines(), so a layout given the width it was measured for breaks in the
 * same places.
 */
#include "app/home/home_wrap_lines.h"

#include <algorithm>

namespace orvel {

QList<HomeWrapLines::Line> HomeWrapLines::lines(const QList<QSizeF> &sizes,
                                                std::optional<double> maxWidth) const
{
    // Starting with one line keeps last() valid and the count of line gaps in sizeThatFits() from
    // going below zero.
    QList<Line> result{Line{}};
    double x = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF &size = sizes.at(i);
        // x already includes the gap after the previous item. With widths 40, 40, 40, spacing 10
        // and a maximum of 100, the second ends at 90 and the third would end at 140, so it wraps.
        // The x > 0 test keeps an oversized first item from leaving an empty line before it.
        if (x > 0 && maxWidth && x + size.width() > *maxWidth) {
            result.append(Line{});
            x = 0;
        }
        result.last().append(Item{i, size});
        x += size.width() + spacing;
    }
    return result;
}

double HomeWrapLines::lineWidth(const Line &line) const
{
    double width = 0;
    for (const Item &item : line)
        width += item.size.width();
    if (!line.isEmpty())
        width += spacing * double(line.size() - 1);
    return width;
}

double HomeWrapLines::lineHeight(const Line &line)
{
    double height = 0;
    for (const Item &item : line)
        height = std::max(height, item.size.height());
    return height;
}

QSizeF HomeWrapLines::sizeThatFits(const QList<QSizeF> &sizes,
                                   std::optional<double> proposedWidth) const
{
    const QList<Line> broken = lines(sizes, proposedWidth);
    double width = 0;
    double height = 0;
    for (const Line &line : broken) {
        width = std::max(width, lineWidth(line));
        height += lineHeight(line);
    }
    height += lineSpacing * double(broken.size() - 1);
    if (proposedWidth)
        width = std::min(width, *proposedWidth);
    return {width, height};
}

QList<QPointF> HomeWrapLines::place(const QList<QSizeF> &sizes, const QRectF &bounds) const
{
    QList<QPointF> origins(sizes.size());
    double y = bounds.top();
    for (const Line &line : lines(sizes, bounds.width())) {
        // In that example the lines are 90 and 40 wide and start 5 and 30 from the left. A line
        // wider than the bounds gets a negative offset and overhangs both sides equally.
        double x = bounds.left() + (bounds.width() - lineWidth(line)) / 2;
        for (const Item &item : line) {
            origins[item.index] = QPointF(x, y);
            x += item.size.width() + spacing;
        }
        y += lineHeight(line) + lineSpacing;
    }
    return origins;
}

} // namespace orvel
