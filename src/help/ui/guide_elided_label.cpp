/*
 * Draws a single line of text cut to the label's current width, while text() keeps the whole
 * string.
 */
#include "help/ui/guide_elided_label.h"

#include "base/ui/text_fit.h"

#include <QPainter>

namespace orvel {

GuideElidedLabel::GuideElidedLabel(const QString &text, Text kind, double baseSize,
                                   StudioColor color, QWidget *parent)
    : StudioLabel(text, kind, baseSize, color, parent)
{
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString GuideElidedLabel::shownText() const
{
    // Measured afresh on each call from the current font and contents width, so isElided() and the
    // painting agree without a cached string to invalidate.
    return TextFit::elided(fontMetrics(), text(), Qt::ElideRight, contentsRect().width(), this);
}

QSize GuideElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void GuideElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace orvel
