#include "help/ui/guide_breaking_label.h"

#include "help/ui/guide_rows.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace orvel {

namespace {

struct Laid {
    int lines = 0;
    double height = 0;
};

// Lays `layout` out in lines of `width`; the layout can then be drawn.
Laid layOut(QTextLayout &layout, double width, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Laid laid;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, laid.height));
        laid.height += line.height();
        ++laid.lines;
    }
    layout.endLayout();
    return laid;
}

} // namespace

GuideBreakingLabel::GuideBreakingLabel(const QString &text, Text kind, double baseSize,
                                       StudioColor color, QWidget *parent)
    : StudioLabel(text, kind, baseSize, color, parent)
{
    setWordWrap(true);
    GuideRows::setWrappingPolicy(this);
}

int GuideBreakingLabel::lineCount(int width) const
{
    const QMargins m = contentsMargins();
    QTextLayout layout(text(), font());
    return layOut(layout, width - m.left() - m.right(), alignment()).lines;
}

int GuideBreakingLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    QTextLayout layout(text(), font());
    const Laid laid = layOut(layout, width - m.left() - m.right(), alignment());
    return int(std::ceil(std::max(laid.height, double(fontMetrics().height())))) + m.top() +
           m.bottom();
}

QSize GuideBreakingLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(text()) + m.left() + m.right();
    const int w = maximumWidth() < QWIDGETSIZE_MAX ? std::min(natural, maximumWidth()) : natural;
    return {w, heightForWidth(w)};
}

QSize GuideBreakingLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("M")) + m.left() + m.right();
    return {w, heightForWidth(std::max(w, width()))};
}

void GuideBreakingLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    QTextLayout layout(text(), font());
    layOut(layout, area.width(), alignment());
    layout.draw(&p, area.topLeft());
}

} // namespace orvel
