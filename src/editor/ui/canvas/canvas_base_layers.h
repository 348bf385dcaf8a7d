#pragma once
// The layers of the piano-roll canvas under the notes (background, pitch
// rows, grid, row lines) kept as one picture of the visible rectangle. They
// change with the view (scroll, zoom, size, look, rows, scale, bar lines),
// never with the notes, yet a whole repaint drew them afresh on every edit,
// selection and drag move.
#include <QByteArray>
#include <QImage>
#include <QRectF>

namespace orvel {

struct CanvasPaintContext;

class CanvasBaseLayers
{
public:
    // Draws the base layers over `context.dirty`. When `keep` is set and the
    // painter maps the dirty rectangle onto whole device pixels, the picture
    // is laid down from the kept one if that was drawn from the same things;
    // else the layers are drawn directly the first time, and into a new kept
    // picture when the next pass is drawn from the same things again.
    void paint(CanvasPaintContext &context, bool keep);

    // What the base layers over the dirty rectangle are drawn from: the
    // rectangle on the device, its format and pixel ratio, the colours, and
    // the rows, shades, grid lines and row lines themselves, so that
    // anything that moves one of them (text size, collapse, key, tempo map,
    // signatures, zoom) is in the key without being named.
    static QByteArray keyOf(CanvasPaintContext &context);

private:
    QByteArray m_key;
    QImage m_picture;
    // The key of the last pass drawn directly.
    QByteArray m_seenKey;
};

} // namespace orvel
