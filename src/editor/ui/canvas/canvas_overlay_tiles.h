#pragma once
// Pictures of a costly canvas overlay (the waveform envelope, the pitch
// curves) in tiles of whole columns. Sampling and antialiasing those shapes
// took most of a repaint, yet they change only with the zoom, the take, the
// time offset, the tempo, the row height or the look; a repaint lays the
// kept tiles down instead and draws only the tiles it has not seen.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <map>

class QPainter;

namespace orvel {

class CanvasOverlayTiles
{
public:
    static constexpr int kTileWidth = 256;
    // About five 1600-point views, so scrolling back and forth redraws
    // little, within a memory budget for tall curves at large row heights.
    static constexpr std::size_t kMaxTiles = 32;
    static constexpr qsizetype kMaxBytes = 48 * 1024 * 1024;

    struct Tile
    {
        QImage image;   // transparent where nothing was drawn; empty: nothing at all
        QPoint topLeft; // the canvas point of the image's top-left corner
    };
    // Draws the overlay of the columns [fromX, toX) into a tile.
    using Make = std::function<Tile(int64_t fromX, int64_t toX)>;

    // Lays the tiles covering `dirty` down, making the missing ones. `key`
    // holds everything the overlay was drawn from; a different key drops
    // every kept tile first. False, with nothing drawn, where tiles cannot
    // stand in for drawing: a painter that does more than move by whole
    // device pixels (a scaled picture of the canvas) or a canvas too wide
    // for pixel coordinates. The caller then draws directly.
    bool paint(QPainter &painter, const QRectF &dirty, double canvasWidth, const QByteArray &key,
               const Make &make);
    void clear();

    // A tile of the columns [fromX, toX) and the rows of `top`..`bottom`
    // (canvas points, widened to whole pixels), drawn by `draw` with a
    // painter in canvas coordinates at `devicePixelRatio`.
    static Tile drawTile(int64_t fromX, int64_t toX, double top, double bottom, double devicePixelRatio,
                         const std::function<void(QPainter &)> &draw);

private:
    struct Kept
    {
        Tile tile;
        uint64_t lastUse = 0;
    };
    QByteArray m_key;
    std::map<int64_t, Kept> m_tiles; // by first column
    uint64_t m_uses = 0;
    qsizetype m_bytes = 0;
};

// Appends a value's bytes to an overlay key.
template <typename T>
void appendKey(QByteArray &key, const T &value)
{
    key.append(reinterpret_cast<const char *>(&value), static_cast<qsizetype>(sizeof value));
}

} // namespace orvel
