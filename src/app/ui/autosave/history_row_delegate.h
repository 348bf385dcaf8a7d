#pragma once

#include <QStyledItemDelegate>

namespace orvel {

// Draws one row of the history list: the manual or automatic symbol, the
// title line over the date line (digits of equal width), and the note count
// at the trailing edge; the empty-history text and the section heading of
// other unsaved songs as plain lines.
class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace orvel
