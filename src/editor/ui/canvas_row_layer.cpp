// The pitch rows under everything else, and the lines between them.
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas_paint_context.h"

#include <QPainter>

#include <algorithm>

namespace orvel {

namespace {

// Opacity of the accent colour laid over a root row; the row's own fill stays visible beneath it.
constexpr double kRootTintAlpha = 0.22;

} // namespace

// Fills one band per visible row, spanning the dirty rectangle's width rather than the whole
// canvas. The shade depends on the pitch and the current scale assist.
void drawPitchRows(CanvasPaintContext &c)
{
    const ScaleAssist assist = c.model.scaleAssist();
    const double height = c.rows.noteHeight();
    for (const CanvasRow &row : visibleRows(c.rows, c.dirty.top(), c.dirty.bottom())) {
        const QRectF band(c.dirty.left(), row.top, c.dirty.width(), height);
        switch (rowShade(row.pitch, assist)) {
        case RowShade::Natural:
            c.painter.fillRect(band, c.color(StudioColor::RollRowWhiteKey));
            break;
        case RowShade::Sharp:
            c.painter.fillRect(band, c.color(StudioColor::RollRowBlackKey));
            break;
        case RowShade::NaturalInScale:
            c.painter.fillRect(band, c.color(StudioColor::RollRowWhiteKeyInScale));
            break;
        case RowShade::SharpInScale:
            c.painter.fillRect(band, c.color(StudioColor::RollRowBlackKeyInScale));
            break;
        case RowShade::OutOfScale:
            c.painter.fillRect(band, c.color(StudioColor::RollRowOutOfScale));
            break;
        case RowShade::Root:
            // Two layers, in this order: the tint is translucent and needs the opaque-looking row
            // colour under it.
            c.painter.fillRect(band, c.color(StudioColor::RollRowWhiteKeyInScale));
            c.painter.fillRect(band, c.color(StudioColor::StudioAccent, kRootTintAlpha));
            break;
        }
    }
}

// Sorts the lines into two batches so that each pen is set once, however many rows are in view.
void drawRowLines(CanvasPaintContext &c)
{
    const QList<RowLine> lines = rowLines(c.rows, c.model.scaleAssist(), c.dirty.top(), c.dirty.bottom());
    if (lines.isEmpty())
        return;
    const double dpr = devicePixelRatio(c.painter);
    const QColor ink = c.color(StudioColor::RollGridLine);
    QList<QLineF> strong;
    QList<QLineF> plain;
    for (const RowLine &line : lines)
        (line.strong ? strong : plain).append(QLineF(c.dirty.left(), line.y, c.dirty.right(), line.y));
    // Saved and restored so that the pen and the render hint do not carry over to what is painted
    // next.
    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    // Both opacities scale with the light factor: at 0.5 the plain lines drop from 0.1 to 0.05 and
    // the strong ones from 0.35 to 0.175.
    c.painter.setPen(hairlinePen(ink, 0.4, 0.1 * c.lightFactor, dpr));
    c.painter.drawLines(plain);
    c.painter.setPen(hairlinePen(ink, 0.75, 0.35 * c.lightFactor, dpr));
    c.painter.drawLines(strong);
    c.painter.restore();
}

} // namespace orvel
