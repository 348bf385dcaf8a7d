#pragma once

#include <QStyledItemDelegate>

namespace orvel {

// One change of the clean-up report on one line: the item in bold accent,
// its place, 「old」 struck through → 「new」 in bold, and the jump symbol,
// over a divider. Every row has the same height, so the list lays out a
// run of any length at once and asks only the rows in view for their
// texts. An item wording too long for the line is shortened and shown
// whole in the row's tooltip.
class CleanupEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    static constexpr int kHorizontalPadding = 8;
    static constexpr int kVerticalPadding = 5;
    static constexpr int kSpacing = 8;
    static constexpr int kActionMinWidth = 90;
    static constexpr int kDividerIndent = 12;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's height at the current text size, its divider included.
    static int rowHeight();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace orvel
