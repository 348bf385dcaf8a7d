#pragma once

#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>
#include <QVariant>

namespace orvel {

// What a point of a list row hits: the row itself or one of its inner
// buttons (fixes, the places toggle, places), each by its position.
struct RowTarget
{
    enum class Kind { none, row, fix, toggle, place };
    Kind kind = Kind::none;
    int index = -1;

    friend bool operator==(const RowTarget &, const RowTarget &) = default;
};

// The pointer's state over a list, as its rows draw it.
struct RowPointer
{
    QPersistentModelIndex hovered;
    RowTarget hoveredTarget;
    QPersistentModelIndex pressed;
    RowTarget pressedTarget;
};

// A row painter that also says what its points hit and acts on a click.
// Row heights may depend on the width and the text size: a delegate that
// caches them drops the cache in dropHeights().
class RowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    virtual RowTarget hitTest(const QModelIndex &index, const QRect &rowRect, const QPoint &point) const = 0;
    virtual void activate(const QModelIndex &index, const RowTarget &target) = 0;
    virtual void dropHeights() {}
    // What a row draws, to tell whether a row drawn before shows what it
    // should: rows that draw alike give equal values. A delegate that
    // cannot tell gives none, and its rows are drawn again at every change.
    virtual QVariant drawnContent(const QModelIndex &index) const
    {
        Q_UNUSED(index);
        return {};
    }

    void setPointer(const RowPointer *pointer) { m_pointer = pointer; }

protected:
    const RowPointer *pointer() const { return m_pointer; }
    bool isHovered(const QModelIndex &index) const { return m_pointer && m_pointer->hovered == index; }
    bool isPressed(const QModelIndex &index, const RowTarget &target) const
    {
        return m_pointer && m_pointer->pressed == index && m_pointer->pressedTarget == target &&
               m_pointer->hovered == index && m_pointer->hoveredTarget == target;
    }

private:
    const RowPointer *m_pointer = nullptr;
};

} // namespace orvel
