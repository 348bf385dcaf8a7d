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

// A picture resource (the logos) at `points` square, keeping its colours.
QPixmap studioPicture(const QString &name, double points, qreal devicePixelRatio = 1.0);

} // namespace orvel
