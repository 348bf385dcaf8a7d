/*
 * Adapts the row arithmetic of m_row to Qt's layout interface. Items live in two lists, leading
 * and trailing, which Qt sees as one index range with the leading ones first. Each size query and
 * setGeometry() gathers the shown items and their sizes afresh through shownItems() and sizesOf(),
 * so the height promised by heightForWidth() and the places handed out rest on the same input.
 * Nothing is cached here.
 */
#include "base/ui/wrap_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace orvel {

WrapRowLayout::WrapRowLayout(int spacing, int lineSpacing, QWidget *parent) : QLayout(parent)
{
    m_row.spacing = spacing;
    m_row.lineSpacing = lineSpacing;
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout()
{
    // The layout owns its items but not their widgets. takeAt(0) empties the leading list, then
    // the trailing one, and ends the loop with null.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapRowLayout::addTrailingWidget(QWidget *widget)
{
    addChildWidget(widget);
    m_trailing.append(new QWidgetItem(widget));
    invalidate();
}

void WrapRowLayout::addItem(QLayoutItem *item)
{
    m_leading.append(item);
    invalidate();
}

int WrapRowLayout::count() const
{
    return int(m_leading.size() + m_trailing.size());
}

QLayoutItem *WrapRowLayout::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < m_leading.size())
        return m_leading.at(index);
    // With 3 leading and 2 trailing items, index 4 becomes trailing 1, and index 5 becomes 2, past
    // the end, so null.
    index -= int(m_leading.size());
    return index < m_trailing.size() ? m_trailing.at(index) : nullptr;
}

QLayoutItem *WrapRowLayout::takeAt(int index)
{
    if (index < 0)
        return nullptr;
    if (index < m_leading.size())
        return m_leading.takeAt(index);
    index -= int(m_leading.size());
    return index < m_trailing.size() ? m_trailing.takeAt(index) : nullptr;
}

Qt::Orientations WrapRowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool WrapRowLayout::hasHeightForWidth() const
{
    return true;
}

QList<QLayoutItem *> WrapRowLayout::shownItems(qsizetype &firstTrailing) const
{
    QList<QLayoutItem *> shown;
    // A hidden widget's item is normally empty, so it takes neither room nor a gap.
    for (QLayoutItem *item : m_leading)
        if (!item->isEmpty())
            shown.append(item);
    firstTrailing = shown.size();
    for (QLayoutItem *item : m_trailing)
        if (!item->isEmpty())
            shown.append(item);
    return shown;
}

QList<QSize> WrapRowLayout::sizesOf(const QList<QLayoutItem *> &items)
{
    QList<QSize> sizes;
    // A hint of 40 × 20 with a minimum of 50 × 16 gives 50 × 20, so no item is counted below its
    // minimum.
    for (QLayoutItem *item : items)
        sizes.append(item->sizeHint().expandedTo(item->minimumSize()));
    return sizes;
}

int WrapRowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    qsizetype firstTrailing = 0;
    const QList<QSize> sizes = sizesOf(shownItems(firstTrailing));
    return m_row.height(sizes, firstTrailing, width - margins.left() - margins.right()) +
           margins.top() + margins.bottom();
}

QSize WrapRowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    qsizetype firstTrailing = 0;
    return m_row.oneLine(sizesOf(shownItems(firstTrailing))) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapRowLayout::minimumSize() const
{
    // As narrow as its widest item; the height then comes from heightForWidth.
    const QMargins margins = contentsMargins();
    qsizetype firstTrailing = 0;
    int width = 0;
    int height = 0;
    for (const QSize &size : sizesOf(shownItems(firstTrailing))) {
        width = std::max(width, size.width());
        height = std::max(height, size.height());
    }
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrapRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    qsizetype firstTrailing = 0;
    const QList<QLayoutItem *> items = shownItems(firstTrailing);
    const QList<QRect> places = m_row.place(sizesOf(items), firstTrailing, area.width());
    // places[i] belongs to items[i] and is measured from the area's corner, so it is moved there
    // first.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setGeometry(places[i].translated(area.topLeft()));
}

} // namespace orvel
