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
        if (laid.count > 0)
            laid.height += spacing;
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
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SpacedTextLabel::lineCount(int width) const
{
    const QMargins m = contentsMargins();
    QTextLayout layout(text(), font());
    return layOutSpacedLines(layout, width - m.left() - m.right(), m_lineSpacing, alignment()).count;
}

int SpacedTextLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    QTextLayout layout(text(), font());
    const SpacedLines laid =
        layOutSpacedLines(layout, width - m.left() - m.right(), m_lineSpacing, alignment());
    return int(std::ceil(std::max(laid.height, double(fontMetrics().height())))) + m.top() + m.bottom();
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
    return {w, heightForWidth(std::max(w, width()))};
}

void SpacedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    QTextLayout layout(text(), font());
    layOutSpacedLines(layout, area.width(), m_lineSpacing, alignment());
    layout.draw(&p, area.topLeft());
}

} // namespace orvel
