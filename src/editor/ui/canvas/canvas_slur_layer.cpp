// The slur arcs of the current track, hanging below each slurred pair.
#include "editor/canvas/canvas_song_index.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

void drawSlurs(CanvasPaintContext &c, qsizetype trackIndex)
{
    const NoteList &notes = c.index.notesInTickOrder(trackIndex);
    if (notes.size() < 2)
        return;
    // An arc spans from a note's end to the next note's start, so only the
    // pairs around the repainted stretch can cross it; its line, caps and
    // antialiased edge stand up to 2 points beyond its ends (the tick after
    // the last x, as a tick may be wider than a point).
    const CanvasSongIndex::Range range = c.index.notesReaching(trackIndex, c.tickAtX(c.dirty.left() - kSlurOutset),
                                                               c.tickAtX(c.dirty.right() + kSlurOutset) + 1);
    const qsizetype first = std::max<qsizetype>(0, range.begin - 1);
    const qsizetype last = std::min<qsizetype>(notes.size() - 1, range.end);
    const double bottomInset = c.rows.noteHeight() - 1.0;
    const double depth = std::max(10.0, c.rows.noteHeight() * 0.8);

    QPainterPath arcs;
    for (qsizetype i = first; i < last; ++i) {
        const NoteEvent &note = notes.at(i);
        if (!note.slurToNext)
            continue;
        const NoteEvent &next = notes.at(i + 1);
        const QPointF from(c.tickX(note.endTick()), c.rows.top(note.pitch) + bottomInset);
        const QPointF to(c.tickX(next.tick), c.rows.top(next.pitch) + bottomInset);
        const double low = std::max(from.y(), to.y());
        const QPointF control((from.x() + to.x()) / 2.0, low + depth);
        arcs.moveTo(from);
        arcs.cubicTo(control, control, to);
    }
    if (arcs.isEmpty())
        return;
    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setBrush(Qt::NoBrush);
    c.painter.setPen(QPen(c.color(StudioColor::SlurLine), 1.5));
    c.painter.drawPath(arcs);
    c.painter.restore();
}

} // namespace orvel
