#include "base/ui/studio_symbol.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

#include <algorithm>

namespace orvel {

namespace {

QPixmap render(const QString &name, double points, qreal dpr)
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    const int pixels = std::max(1, int(std::lround(points * dpr)));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&p, QRectF(0, 0, pixels, pixels));
    p.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QPixmap studioSymbol(const QString &name, const QColor &color, double points, qreal dpr)
{
    // Views draw their symbols on every repaint (a meter strip thirty times
    // a second), and reading and drawing the SVG costs far more than the
    // copy of the finished picture kept here.
    const QString key = QStringLiteral("orvel.symbol/%1/%2/%3/%4")
                            .arg(name)
                            .arg(points, 0, 'g', 17)
                            .arg(dpr, 0, 'g', 17)
                            .arg(quint64(color.rgba64()), 0, 16);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = render(name, points, dpr);
    if (pixmap.isNull())
        return pixmap;
    // The symbols are drawn in black; the colour replaces it, keeping coverage.
    QPainter p(&pixmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(0, 0, pixmap.width(), pixmap.height()), color);
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

SymbolInk studioSymbolInk(const QString &name, double points)
{
    static QHash<QPair<QString, int>, SymbolInk> known;
    // Measured at four times the size, for a quarter-pixel answer.
    const int pixels = std::max(1, int(std::lround(points * 4)));
    const QPair<QString, int> key(name, pixels);
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    const QImage image = render(name, pixels, 1.0).toImage();
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    const SymbolInk ink = right < 0 ? SymbolInk{} : SymbolInk{left / 4.0, (right + 1) / 4.0};
    known.insert(key, ink);
    return ink;
}

QPixmap studioPicture(const QString &name, double points, qreal dpr)
{
    return render(name, points, dpr);
}

} // namespace orvel
