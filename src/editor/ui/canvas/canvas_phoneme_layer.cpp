// The phoneme labels of the last synthesis, each with a tick at its start.
#include "editor/synthesis_results/phoneme_labels.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace orvel {

QFont phonemeLabelFont()
{
    // A fixed 9-pixel face: the label boxes are 11 points high whatever the
    // screen's dots per inch.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    return font;
}

void drawPhonemes(CanvasPaintContext &c, const QList<PhonemeLabel> &labels)
{
    if (labels.isEmpty())
        return;
    const QFont font = phonemeLabelFont();
    const QFontMetricsF metrics(font);
    const QColor box = withAlpha(Qt::black, 0.55);
    const QPen tick(c.color(StudioColor::PhonemeBoundary), 0.5);
    const QColor vowel = c.color(StudioColor::PhonemeYellow);
    c.painter.save();
    c.painter.setFont(font);
    for (const PhonemeLabel &label : labels) {
        const QRectF reach = label.box.united(QRectF(label.x - 0.5, label.labelY, 1.0, label.box.height()));
        if (!reach.intersects(c.dirty))
            continue;
        c.painter.fillRect(label.box, box);
        c.painter.setPen(tick);
        c.painter.drawLine(QPointF(label.x, label.labelY), QPointF(label.x, label.labelY + label.box.height()));
        c.painter.setPen(label.vowel ? vowel : QColor(Qt::white));
        c.painter.drawText(QPointF(label.x + 4.0, label.labelY + metrics.ascent()), label.text);
    }
    c.painter.restore();
}

} // namespace orvel
