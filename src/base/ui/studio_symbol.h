#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace orvel {

// One of the application's own symbols (resources/icons/<name>.svg, e.g.
// "chevron.down") drawn in `color` at `points` square, for a device pixel
// ratio. An unknown name gives an empty picture.
QPixmap studioSymbol(const QString &name, const QColor &color, double points,
                     qreal devicePixelRatio = 1.0);

// Where a symbol's drawing lies across its square of `points`, from the
// square's left edge: a text beside a narrow symbol (a note) keeps its gap
// from the drawing, not from the square's empty sides. Empty for an unknown
// name.
struct SymbolInk {
    double left = 0;
    double right = 0;
};
SymbolInk studioSymbolInk(const QString &name, double points);

// A picture resource (the logos) at `points` square, keeping its colours.
QPixmap studioPicture(const QString &name, double points, qreal devicePixelRatio = 1.0);

} // namespace orvel
