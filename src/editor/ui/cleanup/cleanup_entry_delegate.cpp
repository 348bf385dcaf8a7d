/*
 * Paints one row of the clean-up change list and reports how tall a row is. Painting lays the row
 * out from its right edge inwards: the old and new lyrics take their width first, and the action
 * wording gets what the place leaves over. The height and the painting are worked out from the
 * same fonts and paddings, asked for afresh on each call, so a new text size takes effect once the
 * list lays out and repaints. The tooltip goes back to the model for the wording, because the
 * painted texts may have been cut.
 */
#include "editor/ui/cleanup/cleanup_entry_delegate.h"

#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/text_fit.h"
#include "editor/cleanup/cleanup_entry_list_model.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr int kEntryTextSpacing = 4;
constexpr double kTextPoints = 12;

// rowHeight() and paint() both take the bold font from here, so the height reserved for a row fits
// the text drawn in it.
QFont boldFont()
{
    QFont font = scaledFont(kTextPoints);
    font.setBold(true);
    return font;
}

// Symbols are squares with the height of the plain text line, so they grow with the text size.
int symbolSize()
{
    return QFontMetrics(scaledFont(kTextPoints)).height();
}

void drawSymbol(QPainter *p, const QString &name, StudioColor color, const QRect &box)
{
    const int side = symbolSize();
    // Asked for at the painter's device pixel ratio, so the symbol stays sharp on a scaled screen;
    // a painter without a device counts as 1.
    const QPixmap symbol = studioSymbol(name, StudioLook::color(color), side,
                                        p->device() ? p->device()->devicePixelRatioF() : 1.0);
    const QRect target(box.left(), box.center().y() - side / 2, side, side);
    p->drawPixmap(target, symbol);
}

} // namespace

int CleanupEntryDelegate::rowHeight()
{
    const int line = std::max(QFontMetrics(boldFont()).height(), QFontMetrics(scaledFont(kTextPoints)).height());
    return kVerticalPadding + line + kVerticalPadding + 1;
}

QSize CleanupEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The index is ignored on purpose: the report view turns on uniform item sizes and multiplies
    // rowHeight() by the row number, so a height that varied by row would break both.
    return {option.rect.width(), rowHeight()};
}

void CleanupEntryDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    // The extra pixel off the bottom keeps the text clear of the divider: a row 26 high leaves a
    // line of 15.
    const QRect line = row.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding - 1);

    const QFont plain = scaledFont(kTextPoints);
    const QFont bold = boldFont();
    const QFontMetrics plainMetrics(plain);
    const QFontMetrics boldMetrics(bold);
    const int symbol = symbolSize();

    const QString action = index.data(CleanupEntryListModel::ActionTextRole).toString();
    const QString place = index.data(CleanupEntryListModel::PlaceTextRole).toString();
    QString before = index.data(CleanupEntryListModel::BeforeTextRole).toString();
    QString after = index.data(CleanupEntryListModel::AfterTextRole).toString();

    // From the right: the jump symbol, then 「new」, the arrow and 「old」,
    // each lyric given at most a quarter of the line.
    const int quarter = std::max(40, line.width() / 4);
    before = TextFit::shortened(plainMetrics, before, Qt::ElideMiddle, quarter);
    after = TextFit::shortened(boldMetrics, after, Qt::ElideMiddle, quarter);
    // QRect::right() is the last pixel inside, so 1 is added to make "right" the first pixel past
    // the free space. For a row 600 wide from 0 with symbols of 15, it starts at 592, the jump
    // symbol begins at 577, and the next item must end before 569.
    int right = line.right() + 1;
    const QRect jump(right - symbol, line.top(), symbol, line.height());
    right = jump.left() - kSpacing;
    const int afterWidth = boldMetrics.horizontalAdvance(after);
    const QRect afterBox(right - afterWidth, line.top(), afterWidth, line.height());
    right = afterBox.left() - kEntryTextSpacing;
    const QRect arrow(right - symbol, line.top(), symbol, line.height());
    right = arrow.left() - kEntryTextSpacing;
    const int beforeWidth = plainMetrics.horizontalAdvance(before);
    const QRect beforeBox(right - beforeWidth, line.top(), beforeWidth, line.height());
    right = beforeBox.left() - kSpacing;

    // The place is never shortened: its box is as wide as the text's
    // fractional width rounded up, which the rounded integer advance can
    // fall short of by a pixel.
    const int placeWidth = qCeil(QFontMetricsF(plain).horizontalAdvance(place));
    // With the free space ending at 468, the line starting at 8 and a place 50 wide, the action
    // gets 468 - 8 - 8 - 50 = 402. The place box then starts at 418 and is exactly 50 wide. When
    // the minimum of 90 wins, the place box gets the remainder, down to 0, and its text is elided.
    const int actionWidth = std::max(kActionMinWidth, right - line.left() - kSpacing - placeWidth);
    const QRect actionBox(line.left(), line.top(), actionWidth, line.height());
    const QRect placeBox(actionBox.right() + 1 + kSpacing, line.top(),
                         std::max(0, right - (actionBox.right() + 1 + kSpacing)), line.height());

    p->setFont(bold);
    p->setPen(StudioLook::color(StudioColor::StudioAccent));
    p->drawText(actionBox, Qt::AlignLeft | Qt::AlignVCenter,
                TextFit::elided(boldMetrics, action, Qt::ElideRight, actionWidth, option.widget));

    p->setFont(plain);
    p->setPen(StudioLook::color(StudioColor::StudioTextTertiary));
    p->drawText(
        placeBox, Qt::AlignLeft | Qt::AlignVCenter,
        TextFit::elided(plainMetrics, place, Qt::ElideRight, placeBox.width(), option.widget));

    p->setPen(StudioLook::color(StudioColor::StudioTextSecondary));
    p->drawText(beforeBox, Qt::AlignLeft | Qt::AlignVCenter, before);
    // The old text is struck through in the tertiary colour, not its own.
    const int strikeY = beforeBox.center().y() + 1;
    p->setPen(QPen(StudioLook::color(StudioColor::StudioTextTertiary), 1));
    // The half pixel puts the one-pixel pen on the middle of a pixel row; on a whole coordinate,
    // antialiasing would smear it over two rows.
    p->drawLine(QPointF(beforeBox.left(), strikeY + 0.5), QPointF(beforeBox.right() + 1, strikeY + 0.5));

    drawSymbol(p, QStringLiteral("arrow.right"), StudioColor::StudioTextTertiary, arrow);

    p->setFont(bold);
    p->setPen(StudioLook::color(StudioColor::StudioText));
    p->drawText(afterBox, Qt::AlignLeft | Qt::AlignVCenter, after);

    drawSymbol(p, QStringLiteral("arrow.right.circle"), StudioColor::StudioTextTertiary, jump);

    p->setPen(Qt::NoPen);
    // Drawn on the row's last pixel line, the one rowHeight() adds, and indented on the left side
    // alone.
    p->fillRect(QRect(row.left() + kDividerIndent, row.bottom(), row.width() - kDividerIndent, 1),
                StudioLook::color(StudioColor::StudioSubtleFill));
    p->restore();
}

bool CleanupEntryDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Other help events, and a point with no row under it, keep the base class's behaviour.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Built from the model's full texts, so it shows what paint() cut from the action and the
    // lyrics; the place is left out.
    const QString whole = index.data(CleanupEntryListModel::ActionTextRole).toString() + QStringLiteral("\n") +
                          index.data(CleanupEntryListModel::BeforeTextRole).toString() + QStringLiteral(" → ") +
                          index.data(CleanupEntryListModel::AfterTextRole).toString();
    QToolTip::showText(event->globalPos(), whole, view);
    return true;
}

} // namespace orvel
