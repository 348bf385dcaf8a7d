/*
 * Keeps drawn overlays as images 256 columns wide and lays them down where a repaint touches them.
 * paint first decides whether the painter can take images pixel for pixel, then empties the store
 * if the key changed, then walks the tile columns under the dirty rectangle, calling make for each
 * one not held. drawTile gives such callbacks a transparent image and a painter already shifted to
 * canvas coordinates. The byte total has to follow the map through every insertion and removal,
 * since eviction relies on it.
 */
#include "editor/ui/canvas/canvas_overlay_tiles.h"

#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

bool whole(double value)
{
    return std::abs(value - std::round(value)) < 1e-9;
}

// Up to 2^30, a column number and the end of its tile still fit the int coordinates drawTile casts
// them to.
constexpr double kWidestCanvas = 1 << 30;

bool canServe(const QPainter &painter)
{
    const QTransform transform = painter.combinedTransform();
    if (transform.type() > QTransform::TxTranslate)
        return false;
    // A high-density device scales by its ratio on top, so a tile's whole
    // canvas points must land on whole pixels after both.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A shift of 10.5 points passes at ratio 2 (21 pixels) but fails at ratio 1.
    return whole(ratio) && whole(transform.dx() * ratio) && whole(transform.dy() * ratio);
}

} // namespace

void CanvasOverlayTiles::clear()
{
    m_tiles.clear();
    m_bytes = 0;
    m_key.clear();
}

bool CanvasOverlayTiles::paint(QPainter &painter, const QRectF &dirty, double canvasWidth, const QByteArray &key,
                               const Make &make)
{
    if (!canServe(painter) || !std::isfinite(canvasWidth) || canvasWidth > kWidestCanvas)
        return false;
    if (key != m_key) {
        m_tiles.clear();
        m_bytes = 0;
        m_key = key;
    }
    const double left = std::max(0.0, dirty.left());
    const double right = std::min(canvasWidth, dirty.right());
    // Having nothing to lay down still counts as served, so the caller does not draw directly.
    if (!(right > left) || !std::isfinite(right))
        return true;
    // A dirty stretch from 300 to 600 gives indices 1 and 2, the tiles starting at columns 256 and
    // 512.
    const auto first = static_cast<int64_t>(std::floor(left / kTileWidth));
    const auto last = static_cast<int64_t>(std::ceil(right / kTileWidth));
    const auto columns = static_cast<int64_t>(std::ceil(canvasWidth));
    for (int64_t index = first; index < last; ++index) {
        const int64_t fromX = index * kTileWidth;
        auto kept = m_tiles.find(fromX);
        if (kept == m_tiles.end()) {
            Tile made = make(fromX, std::min(fromX + kTileWidth, columns));
            const qsizetype bytes = made.image.sizeInBytes();
            // Room is made before the insertion. The loop ends at an empty map, so a single tile
            // larger than kMaxBytes is still kept.
            while (!m_tiles.empty() && (m_tiles.size() >= kMaxTiles || m_bytes + bytes > kMaxBytes)) {
                auto oldest = std::min_element(m_tiles.begin(), m_tiles.end(), [](const auto &a, const auto &b) {
                    return a.second.lastUse < b.second.lastUse;
                });
                m_bytes -= oldest->second.tile.image.sizeInBytes();
                m_tiles.erase(oldest);
            }
            m_bytes += bytes;
            kept = m_tiles.emplace(fromX, Kept{std::move(made), 0}).first;
        }
        kept->second.lastUse = ++m_uses;
        const Tile &tile = kept->second.tile;
        // The empty tile stays in the map at zero bytes, so a blank stretch is not made again
        // while it is held.
        if (tile.image.isNull())
            continue;
        const double ratio = tile.image.devicePixelRatio();
        const QRectF area(QPointF(tile.topLeft), tile.image.deviceIndependentSize());
        // Cut to the dirty rectangle, because translucent ink blended again over pixels outside it
        // would come out heavier.
        const QRectF target = area.intersected(dirty);
        if (target.isEmpty())
            continue;
        const QRectF source((target.topLeft() - area.topLeft()) * ratio, target.size() * ratio);
        painter.drawImage(target, tile.image, source);
    }
    return true;
}

CanvasOverlayTiles::Tile CanvasOverlayTiles::drawTile(int64_t fromX, int64_t toX, double top, double bottom,
                                                      double devicePixelRatio,
                                                      const std::function<void(QPainter &)> &draw)
{
    Tile tile;
    if (!(toX > fromX) || !std::isfinite(top) || !std::isfinite(bottom) || !(bottom > top))
        return tile;
    // Rows widen outwards: 10.2 to 20.5 becomes 10 to 21, an image 11 points high.
    const auto y0 = static_cast<int>(std::floor(std::max(top, -1e6)));
    const auto y1 = static_cast<int>(std::ceil(std::min(bottom, 1e6)));
    const QSize size(static_cast<int>(toX - fromX), y1 - y0);
    tile.topLeft = QPoint(static_cast<int>(fromX), y0);
    tile.image = QImage(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (tile.image.isNull())
        return tile;
    tile.image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage has undefined pixels, which would show wherever draw leaves no ink.
    tile.image.fill(Qt::transparent);
    QPainter painter(&tile.image);
    painter.translate(-QPointF(tile.topLeft));
    draw(painter);
    return tile;
}

} // namespace orvel
