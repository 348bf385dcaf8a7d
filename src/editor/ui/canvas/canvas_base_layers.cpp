#include "editor/ui/canvas/canvas_base_layers.h"

#include "editor/canvas/canvas_grid.h"
#include "editor/canvas/canvas_rows.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_overlay_tiles.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QPainter>
#include <QTransform>

#include <optional>
#include <utility>

namespace orvel {

namespace {

void drawBase(CanvasPaintContext &c)
{
    c.painter.fillRect(c.dirty, c.color(StudioColor::StudioBackground));
    drawPitchRows(c);
    drawGrid(c);
    drawRowLines(c);
}

} // namespace

QByteArray CanvasBaseLayers::keyOf(CanvasPaintContext &c)
{
    QByteArray key;
    key.reserve(4096);
    const QTransform transform = c.painter.deviceTransform();
    const QImage *target = paintTargetImage(c.painter);
    appendKey(key, target ? target->format() : QImage::Format_Invalid);
    appendKey(key, devicePixelRatio(c.painter));
    appendKey(key, transform.m11());
    appendKey(key, transform.m22());
    appendKey(key, transform.dx());
    appendKey(key, transform.dy());
    appendKey(key, c.dirty.left());
    appendKey(key, c.dirty.top());
    appendKey(key, c.dirty.width());
    appendKey(key, c.dirty.height());
    appendKey(key, c.lightFactor);
    for (const StudioColor which :
         {StudioColor::StudioBackground, StudioColor::RollRowWhiteKey, StudioColor::RollRowBlackKey,
          StudioColor::RollRowWhiteKeyInScale, StudioColor::RollRowBlackKeyInScale, StudioColor::RollRowOutOfScale,
          StudioColor::StudioAccent, StudioColor::RollGridLine})
        appendKey(key, c.color(which).rgba64());

    const ScaleAssist assist = c.model.scaleAssist();
    appendKey(key, c.rows.noteHeight());
    for (const CanvasRow &row : visibleRows(c.rows, c.dirty.top(), c.dirty.bottom())) {
        appendKey(key, row.top);
        appendKey(key, rowShade(row.pitch, assist));
    }
    appendKey(key, '|');
    for (const GridLine &line : gridLines(c.model.document(), c.pixelsPerTick, c.dirty.left(), c.dirty.right())) {
        appendKey(key, c.tickX(line.tick));
        appendKey(key, line.kind);
    }
    appendKey(key, '|');
    for (const RowLine &line : rowLines(c.rows, assist, c.dirty.top(), c.dirty.bottom())) {
        appendKey(key, line.y);
        appendKey(key, line.strong);
    }
    return key;
}

void CanvasBaseLayers::paint(CanvasPaintContext &c, bool keep)
{
    const QImage *target = keep ? paintTargetImage(c.painter) : nullptr;
    const std::optional<QRect> pixels = target ? devicePixels(c.painter, c.dirty) : std::nullopt;
    // The kept picture replaces what lies below the canvas, so it is only
    // right over an opaque background and an opaque painter.
    if (!pixels || c.color(StudioColor::StudioBackground).alpha() != 255 || c.painter.opacity() != 1.0) {
        drawBase(c);
        return;
    }
    QByteArray key = keyOf(c);
    if (key != m_key || m_picture.isNull()) {
        // A view seen once is drawn as it is: a scroll or a zoom moves on at
        // every pass, and a picture made of each would cost a copy more than
        // drawing. The picture is made when a second pass sees the same view,
        // as edits, selections and drag moves do.
        if (key != m_seenKey) {
            m_seenKey = std::move(key);
            drawBase(c);
            return;
        }
        m_key.clear();
        if (m_picture.size() != pixels->size() || m_picture.format() != target->format())
            m_picture = QImage(pixels->size(), target->format());
        const double dpr = devicePixelRatio(c.painter);
        m_picture.setDevicePixelRatio(dpr);
        QPainter painter(&m_picture);
        painter.setRenderHints(c.painter.renderHints());
        painter.translate(-c.dirty.topLeft());
        CanvasPaintContext into = c.drawingInto(painter);
        drawBase(into);
        painter.end();
        m_key = std::move(key);
    }
    c.painter.save();
    c.painter.setCompositionMode(QPainter::CompositionMode_Source);
    c.painter.drawImage(c.dirty.topLeft(), m_picture);
    c.painter.restore();
}

} // namespace orvel
