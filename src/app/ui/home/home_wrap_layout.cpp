/*
 * Flows child items into wrapped lines by handing their sizes to m_lines and turning its answers
 * into Qt geometry. heightForWidth(), sizeHint() and setGeometry() all start from itemSizes(), so
 * the height reserved and the places given rest on the same numbers. The layout owns its items
 * until takeAt() hands one out.
 */
#include "app/ui/home/home_wrap_layout.h"

#include <QWidget>

#include <cmath>

namespace orvel {

HomeWrapLayout::HomeWrapLayout(double spacing, double lineSpacing, QWidget *parent)
    : QLayout(parent), m_lines{spacing, lineSpacing}
{
    setContentsMargins(0, 0, 0, 0);
}

HomeWrapLayout::~HomeWrapLayout()
{
    // takeAt() returns null for an index out of range, so the loop ends once the list is empty.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void HomeWrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int HomeWrapLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *HomeWrapLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *HomeWrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations HomeWrapLayout::expandingDirections() const
{
    return {};
}

bool HomeWrapLayout::hasHeightForWidth() const
{
    return true;
}

QList<QSizeF> HomeWrapLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    // An empty item, such as that of a hidden widget, counts as 0 by 0 but keeps its entry, so the
    // indexes here match those of m_items in setGeometry().
    for (QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

int HomeWrapLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const QSizeF size = m_lines.sizeThatFits(itemSizes(), double(width - m.left() - m.right()));
    // Rounded up so that no part of a pixel is lost: a height of 40.2 becomes 41 before the
    // margins are added.
    return int(std::ceil(size.height())) + m.top() + m.bottom();
}

QSize HomeWrapLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF size = m_lines.sizeThatFits(itemSizes(), std::nullopt);
    return QSize(int(std::ceil(size.width())) + m.left() + m.right(),
                 int(std::ceil(size.height())) + m.top() + m.bottom());
}

QSize HomeWrapLayout::minimumSize() const
{
    // Any width will do: a narrow line just wraps further, and the height
    // comes from heightForWidth.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void HomeWrapLayout::setGeometry(const QRect &rect)
{
    // Has to come first: the base class stores the rectangle that contentsRect() reads next.
    QLayout::setGeometry(rect);
    const QRectF bounds = QRectF(contentsRect());
    const QList<QSizeF> sizes = itemSizes();
    const QList<QPointF> origins = m_lines.place(sizes, bounds);
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(QRectF(origins.at(i), sizes.at(i)).toRect());
}

} // namespace orvel
