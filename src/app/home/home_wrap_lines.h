#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace orvel {

// Flows items left to right and wraps them onto further lines when the
// width runs out, each line centred; an item is never split or shrunk, so
// one wider than the width gets a line of its own. The widget layout of
// the home panel's formats list sizes and places from these.
struct HomeWrapLines {
    double spacing = 0;     // between neighbours on a line
    double lineSpacing = 0; // between lines

    struct Item {
        int index = 0;
        QSizeF size;
    };
    using Line = QList<Item>;

    // The lines for the items' sizes; no width means no limit. A layout
    // without items has one empty line.
    QList<Line> lines(const QList<QSizeF> &sizes, std::optional<double> maxWidth) const;

    // The size needed for a proposed width (none: unlimited); the width is
    // never reported larger than the proposal.
    QSizeF sizeThatFits(const QList<QSizeF> &sizes, std::optional<double> proposedWidth) const;

    // The top-left corner of each item, by index, inside `bounds`: lines
    // centred horizontally, items top-aligned on their line.
    QList<QPointF> place(const QList<QSizeF> &sizes, const QRectF &bounds) const;

    double lineWidth(const Line &line) const;
    static double lineHeight(const Line &line);
};

} // namespace orvel
