// The yellow band of the time the pitch-curve tools act on, with its label.
#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orvel {

namespace {

// The band's label, which says what the range follows.
QString rangeLabel(const PianoRollViewModel &model)
{
    const qsizetype selected = model.selectedNoteIDs().size();
    if (selected == 0)
        return AppLanguage::shared().localized(
            QStringLiteral("F0 編集範囲：再生ヘッド ±0.5s（音符を選ぶと範囲がそこに移動）"));
    return localizedFormat(QStringLiteral("F0 編集範囲：選択中の音符 %d 個"), static_cast<long long>(selected));
}

// Shared by measuring and drawing, so the box fits the text.
QFont rangeLabelFont()
{
    QFont font = scaledFont(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

QRectF rangeLabelBox(const PianoRollViewModel &model, double xa)
{
    const QFontMetricsF metrics(rangeLabelFont());
    // The padding is 6 at each side and 2 above and below: a text 100 wide and 13 high gets a box
    // of 112 by 17. The text position in drawF0EditRange repeats the 6 and 2, so change them
    // together.
    return QRectF(xa + 4.0, 6.0, metrics.horizontalAdvance(rangeLabel(model)) + 12.0, metrics.height() + 4.0);
}

} // namespace

// Bounds what drawF0EditRange paints and must grow with it. The label can be wider than the band:
// for xa = 50, xb = 60 and a box 112 wide, the union runs from 50 to 166 and the margin makes it
// 48 to 168.
QRectF f0EditRangeExtent(PianoRollViewModel &model, const CanvasTimeAxis &axis, double canvasHeight)
{
    if (!model.f0EditActive())
        return {};
    const PianoRollViewModel::SecondsRange range = model.f0EditRange();
    const double xa = axis.xAtSeconds(range.start);
    const double xb = axis.xAtSeconds(range.end);
    // Written as a negation so that a NaN position also counts as no range.
    if (!(xa < xb))
        return {};
    // The dashed edges and the label's rounded box reach a little past.
    return QRectF(xa, 0.0, xb - xa, canvasHeight).united(rangeLabelBox(model, xa)).adjusted(-2, -2, 2, 2);
}

void drawF0EditRange(CanvasPaintContext &c)
{
    if (!c.model.f0EditActive())
        return;
    const PianoRollViewModel::SecondsRange range = c.model.f0EditRange();
    const double xa = c.time.xAtSeconds(range.start);
    const double xb = c.time.xAtSeconds(range.end);
    if (!(xa < xb))
        return;
    const QColor yellow = c.color(StudioColor::F0RangeYellow);
    c.painter.save();
    // Cutting a plain fill to the dirty area does not change its look and avoids filling a long
    // range far out of view. The dashed edges below are drawn at full height instead, so their
    // pattern starts at y = 0 in every partial repaint.
    c.painter.fillRect(QRectF(xa, 0.0, xb - xa, c.canvasHeight).intersected(c.dirty.adjusted(-2, -2, 2, 2)),
                       withAlpha(yellow, 0.10));
    QPen edge(withAlpha(yellow, 0.55), 1.5);
    // Qt counts dashes in pen widths, hence the division by 1.5.
    edge.setDashPattern({4.0 / 1.5, 4.0 / 1.5}); // 4 on, 4 off
    c.painter.setPen(edge);
    c.painter.drawLine(QPointF(xa, 0.0), QPointF(xa, c.canvasHeight));
    c.painter.drawLine(QPointF(xb, 0.0), QPointF(xb, c.canvasHeight));
    // Without this the label's box would get the dashed outline too.
    c.painter.setPen(Qt::NoPen);

    const QFont font = rangeLabelFont();
    const QFontMetricsF metrics(font);
    const QString text = rangeLabel(c.model);
    const QRectF box = rangeLabelBox(c.model, xa);
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setBrush(withAlpha(yellow, 0.85));
    c.painter.drawRoundedRect(box, 4.0, 4.0);
    c.painter.setFont(font);
    c.painter.setPen(Qt::black);
    // A point given to drawText is the baseline, so the ascent is added: a box top of 6 and an
    // ascent of 10 put it at 18.
    c.painter.drawText(QPointF(box.left() + 6.0, box.top() + 2.0 + metrics.ascent()), text);
    c.painter.restore();
}

} // namespace orvel
