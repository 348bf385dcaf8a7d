/*
 * Wraps and paints a label's text itself, so that extra space can go between the lines. Measuring
 * and painting both go through layOutSpacedLines(), which keeps the reported height in step with
 * the lines drawn. Line counts, heights and size hints are answered by laidOut(), which remembers
 * up to four widths and forgets them when the text, font, margins or alignment change.
 */
#include "help/ui/spaced_text_label.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

struct SpacedLines {
    int count = 0;
    double height = 0;
};

// Lays `layout` out in lines of `width`, `spacing` apart; the layout can
// then be drawn.
SpacedLines layOutSpacedLines(QTextLayout &layout, double width, double spacing,
                              Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    SpacedLines laid;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Space goes between lines only: three lines of 18 with a spacing of 2 start at 0, 20 and
        // 40 and take 58.
        if (laid.count > 0)
            laid.height += spacing;
        // Margins wider than the label would make the width negative, so it is held at 1 or more.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, laid.height));
        laid.height += line.height();
        ++laid.count;
    }
    layout.endLayout();
    return laid;
}

} // namespace

SpacedTextLabel::SpacedTextLabel(const QString &text, Text kind, double baseSize, StudioColor color,
                                 double lineSpacing, QWidget *parent)
    : StudioLabel(text, kind, baseSize, color, parent), m_lineSpacing(lineSpacing)
{
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

SpacedTextLabel::Laid SpacedTextLabel::laidOut(int width) const
{
    const QMargins m = contentsMargins();
    const QString shown = text();
    const QFont shownFont = font();
    // Line spacing is not compared because it is set only in the constructor; if it could change,
    // it would have to be checked here too.
    if (m_rememberedCount > 0
        && (shown != m_rememberedText || shownFont != m_rememberedFont || m != m_rememberedMargins
            || alignment() != m_rememberedAlignment)) {
        m_rememberedCount = 0;
    }
    for (qsizetype i = 0; i < m_rememberedCount; ++i) {
        if (m_remembered[size_t(i)].width == width)
            return m_remembered[size_t(i)].laid;
    }
    QTextLayout layout(shown, shownFont);
    const SpacedLines lines = layOutSpacedLines(layout, width - m.left() - m.right(), m_lineSpacing, alignment());
    // The height is at least one line of the font and is rounded up, so that a fraction of a pixel
    // does not cut the last line.
    const Laid laid{lines.count, int(std::ceil(std::max(lines.height, double(fontMetrics().height())))) + m.top()
                                     + m.bottom()};
    // The newest first; the oldest drops out.
    std::move_backward(m_remembered.begin(), m_remembered.end() - 1, m_remembered.end());
    // With 300, 200 and 100 remembered, measuring 400 leaves 400, 300, 200, 100. A width found
    // again keeps its place.
    m_remembered[0] = {width, laid};
    m_rememberedCount = std::min<qsizetype>(m_rememberedCount + 1, qsizetype(m_remembered.size()));
    m_rememberedText = shown;
    m_rememberedFont = shownFont;
    m_rememberedMargins = m;
    m_rememberedAlignment = alignment();
    return laid;
}

int SpacedTextLabel::lineCount(int width) const
{
    return laidOut(width).lines;
}

int SpacedTextLabel::heightForWidth(int width) const
{
    return laidOut(width).height;
}

QSize SpacedTextLabel::sizeHint() const
{
    // The width a wrapped label of the platform would ask for.
    const int w = StudioLabel::sizeHint().width();
    return {w, heightForWidth(w)};
}

QSize SpacedTextLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("M")) + m.left() + m.right();
    // The height is the one at the label's present width; at the width of a single letter it would
    // be that of a very tall column.
    return {w, heightForWidth(std::max(w, width()))};
}

void SpacedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    QTextLayout layout(text(), font());
    // laidOut() keeps sizes, not lines, so the text is laid out again here. The contents width
    // equals the width less margins used there, so the lines break alike; spare height stays below
    // the text.
    layOutSpacedLines(layout, area.width(), m_lineSpacing, alignment());
    layout.draw(&p, area.topLeft());
}

} // namespace orvel
