// What lies over the song: the playhead, the rubber band of a selection and
// the label shown while a note's length is dragged.
#include "base/ui/scaled_font.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace orvel {

// Draws the playhead over the full canvas height, whatever part of that height is being repainted.
void drawPlayhead(CanvasPaintContext &c)
{
    const double x = c.tickX(c.model.playheadTick());
    // The pen reaches 0.75 points to either side, plus its soft edge. A playhead at 99.5 still
    // inks up to 100.25 in a stretch that starts at 100, so the test needs its margin.
    if (x < c.dirty.left() - 2.0 || x > c.dirty.right() + 2.0)
        return;
    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setPen(QPen(c.color(StudioColor::StudioPlayhead), 1.5));
    c.painter.drawLine(QPointF(x, 0.0), QPointF(x, c.canvasHeight));
    c.painter.restore();
}

// The outline is centred on the edge of the rectangle, so it reaches half a point beyond it, plus
// antialiasing. A repaint has to cover that too.
void drawSelectionRect(CanvasPaintContext &c, const QRectF &rect)
{
    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setBrush(c.color(StudioColor::StudioAccent, 0.08));
    c.painter.setPen(QPen(c.color(StudioColor::StudioAccent, 0.55), 1.0));
    c.painter.drawRect(rect);
    c.painter.restore();
}

namespace {

// Measuring and drawing both take their font from here, which keeps resizeLabelExtent true to what
// drawResizeLabel paints.
QFont resizeLabelFont()
{
    QFont font = scaledFont(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The label's box, above the note's row but never above the canvas's top edge.
QRectF resizeLabelBox(const PitchRowTable &rows, double pixelsPerTick, const NoteEvent &note, const QString &text,
                      const QFontMetricsF &metrics)
{
    const double w = metrics.horizontalAdvance(text);
    const double h = metrics.height();
    // The 8 is 4 points of padding above and below the text, the 1 a gap to the row. With a row
    // top of 100 and a text height of 14 the box runs from 77 to 99; with a row top of 10 it is
    // held at 0 and covers part of the row.
    const double y = std::max(0.0, rows.top(note.pitch) - h - 8.0 - 1.0);
    return QRectF(static_cast<double>(note.tick) * pixelsPerTick + 2.0, y, w + 8.0, h + 8.0);
}

} // namespace

// Takes the rows and the zoom instead of a paint context, so the area can be worked out without a
// painter.
QRectF resizeLabelExtent(const PitchRowTable &rows, double pixelsPerTick, const NoteEvent &note, const QString &text)
{
    const QRectF box = resizeLabelBox(rows, pixelsPerTick, note, text, QFontMetricsF(resizeLabelFont()));
    // The border's antialiased edge.
    return box.adjusted(-2.0, -2.0, 2.0, 2.0);
}

void drawResizeLabel(CanvasPaintContext &c, const NoteEvent &note, const QString &text)
{
    const QFont font = resizeLabelFont();
    const QFontMetricsF metrics(font);
    const QRectF box = resizeLabelBox(c.rows, c.pixelsPerTick, note, text, metrics);
    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setBrush(withAlpha(Qt::black, 0.85));
    c.painter.setPen(QPen(c.color(StudioColor::StudioAccent, 0.85), 1.0));
    c.painter.drawRoundedRect(box, 4.0, 4.0);
    c.painter.setFont(font);
    c.painter.setPen(Qt::white);
    // Text drawn at a point sits on its baseline, so the ascent is added to the padding.
    c.painter.drawText(QPointF(box.left() + 4.0, box.top() + 4.0 + metrics.ascent()), text);
    c.painter.restore();
}

} // namespace orvel
