#pragma once

#include <QFont>
#include <QList>
#include <QStyledItemDelegate>

#include <optional>

namespace orvel {

// Draws one line of the synthesis log: its number right-aligned in a
// column at least 32 points wide and as wide as the largest number of the
// log needs, the line in a monospaced font coloured by its kind and
// wrapped to the row's width, the "コピー済" badge on the row copied last,
// and a tint under the row the pointer is over. Row heights are kept per
// row for the current width, so adding lines to a long log measures only
// the new ones.
class SynthesisLogDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // The narrowest number column; a log of more lines widens it.
    static constexpr int kNumberColumn = 32;
    static constexpr int kGap = 8;
    static constexpr QMargins kPadding{6, 2, 6, 2};
    static constexpr int kRowSpacing = 1;

    explicit SynthesisLogDelegate(QObject *parent = nullptr);

    // The width rows are laid out in (the list's viewport); a new width
    // measures every row again.
    void setRowWidth(int width);
    void setHoveredRow(std::optional<int> row);
    void setCopiedRow(std::optional<int> row);
    std::optional<int> hoveredRow() const { return m_hovered; }
    std::optional<int> copiedRow() const { return m_copied; }
    // Forgets measured heights from `row` on (lines replaced) or all of them.
    void forgetHeights(int fromRow = 0);
    // The height of a row whose line fits on one line: what a row not
    // measured yet is taken to be.
    int oneLineHeight() const;
    // The log's number of lines, whose largest number sets the width of the
    // number column; a new width measures every row again.
    void setLineCount(int count);
    int numberColumn() const { return m_numberColumn; }
    // The column the numbers 1 to `largest` fit in, in `font`.
    static int numberColumnWidth(const QFont &font, int largest);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    static QFont lineFont();
    static QFont badgeFont();

  Q_SIGNALS:
    // Rows from `fromRow` on must be measured again (a new width, text size
    // or language, or other lines).
    void heightsForgotten(int fromRow);

  private:
    int textWidth(int row) const;
    int measure(const QString &line, int width) const;
    void refreshFonts();
    // Whether the column changed width.
    bool refreshNumberColumn();

    int m_width = 400;
    std::optional<int> m_hovered;
    std::optional<int> m_copied;
    QFont m_lineFont;
    QFont m_badgeFont;
    int m_badgeWidth = 0;
    int m_lineCount = 0;
    int m_numberColumn = kNumberColumn;
    mutable QList<int> m_heights; // 0: not measured yet
};

} // namespace orvel
