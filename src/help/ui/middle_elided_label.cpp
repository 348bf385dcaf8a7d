/*
 * Paints a text wrapped to the widget's width and cuts out its middle when it needs more than the
 * allowed lines. layoutLines() does the measuring for both the height and the search in fit(), and
 * paintEvent() lays the result out again with the same font and wrap mode, so measured and painted
 * lines agree. Nothing is cached: font, cut and colour are worked out anew on each use, so a
 * change of scale, font or palette needs only a repaint, plus updateGeometry() where the height
 * may change.
 */
#include "help/ui/middle_elided_label.h"

#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace orvel {

namespace {

QTextOption wrapping()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays `text` out in lines of `width`, stopping once `limit` lines are
// exceeded; returns the number of lines (at most limit + 1).
int layoutLines(const QString &text, const QFont &font, double width, int limit)
{
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping());
    layout.beginLayout();
    int lines = 0;
    // Runs one line past the limit, which is enough to tell that the text is too long: with a
    // limit of 2 it stops at 3, however long the text is.
    while (lines <= limit) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, width));
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

// Keeps `kept` characters in all, the odd one going to the start: 5 kept means 3 from the start
// and 2 from the end.
QString middleCut(const QString &text, qsizetype kept)
{
    const qsizetype head = (kept + 1) / 2;
    const qsizetype tail = kept - head;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

} // namespace

MiddleElidedLabel::MiddleElidedLabel(const QString &text, int maxLines, double baseSize,
                                     StudioColor color, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines)), m_baseSize(baseSize),
      m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
        updateGeometry();
        update();
    });
    setToolTip(text);
}

void MiddleElidedLabel::setMonospace(bool monospace)
{
    m_monospace = monospace;
    updateGeometry();
    update();
}

int MiddleElidedLabel::lineCount(const QString &text, const QFont &font, double width)
{
    return layoutLines(text, font, width, 1'000'000);
}

QString MiddleElidedLabel::fit(const QString &text, const QFont &font, double width, int maxLines)
{
    if (layoutLines(text, font, width, maxLines) <= maxLines)
        return text;
    // The longest cut that still fits; fewer kept characters never need
    // more lines, so the search can halve.
    qsizetype low = 0;
    // Starts at one less than the full length, since a cut has to drop at least one character.
    qsizetype high = text.size() - 1;
    while (low < high) {
        // Rounded up so that the search always advances: with low 5 and high 6 it tries 6, whereas
        // rounding down would try 5 again and never end.
        const qsizetype mid = (low + high + 1) / 2;
        if (layoutLines(middleCut(text, mid), font, width, maxLines) <= maxLines)
            low = mid;
        else
            high = mid - 1;
    }
    // When not even one kept character fits, low is still 0 and the result is "…" alone.
    return middleCut(text, low);
}

QFont MiddleElidedLabel::currentFont() const
{
    QFont font = scaledFont(m_baseSize);
    if (m_monospace) {
        font.setStyleHint(QFont::Monospace);
        font.setFamilies({QStringLiteral("monospace"), QStringLiteral("Noto Sans Mono CJK JP")});
    }
    return font;
}

QString MiddleElidedLabel::shownText() const
{
    return fit(m_text, currentFont(), width(), m_maxLines);
}

int MiddleElidedLabel::heightForWidth(int width) const
{
    const QFont font = currentFont();
    // layoutLines() may report one line more than allowed, so the count is capped: a text needing
    // 5 lines with 2 allowed measures as 3 and gets the height of 2.
    const int lines = std::min(m_maxLines, layoutLines(m_text, font, width, m_maxLines));
    return int(std::ceil(lines * QFontMetricsF(font).lineSpacing()));
}

QSize MiddleElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(currentFont());
    const int w = int(std::ceil(std::min(metrics.horizontalAdvance(m_text), 400.0)));
    return {w, heightForWidth(w)};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return {40, int(std::ceil(QFontMetricsF(currentFont()).lineSpacing()))};
}

void MiddleElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont font = currentFont();
    QTextLayout layout(fit(m_text, font, width(), m_maxLines), font);
    layout.setTextOption(wrapping());
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    p.setPen(StudioLook::color(m_color));
    layout.draw(&p, QPointF(0, 0));
}

void MiddleElidedLabel::changeEvent(QEvent *event)
{
    // The colour is looked up while painting, so a repaint is enough to pick up a new palette.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace orvel
