// The vertical bar, beat, eighth and sixteenth lines.
#include "editor/canvas_grid.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas_paint_context.h"

#include <QPainter>

#include <array>

namespace orvel {

void drawGrid(CanvasPaintContext &c)
{
    const QList<GridLine> lines = gridLines(c.model.document(), c.pixelsPerTick, c.dirty.left(), c.dirty.right());
    if (lines.isEmpty())
        return;
    // One batch per kind: every sixteenth line is drawn at every zoom, so a
    // wide view holds hundreds of them.
    std::array<QList<QLineF>, 4> byKind;
    for (const GridLine &line : lines) {
        const double x = c.tickX(line.tick);
        byKind[static_cast<std::size_t>(line.kind)].append(QLineF(x, c.dirty.top(), x, c.dirty.bottom()));
    }
    const double dpr = devicePixelRatio(c.painter);
    const QColor ink = c.color(StudioColor::RollGridLine);
    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    for (GridLineKind kind : {GridLineKind::Sixteenth, GridLineKind::Eighth, GridLineKind::Beat, GridLineKind::Bar}) {
        const QList<QLineF> &batch = byKind[static_cast<std::size_t>(kind)];
        if (batch.isEmpty())
            continue;
        const GridLineStyle style = gridLineStyle(kind);
        c.painter.setPen(hairlinePen(ink, style.width, style.alpha * c.lightFactor, dpr));
        c.painter.drawLines(batch);
    }
    c.painter.restore();
}

} // namespace orvel
