/*
 * Measures and paints the rows of the history list, which come in three kinds: the empty-history
 * text, a section heading and a snapshot. Both entry points read the kind from the model and
 * branch on it. sizeHint() adds up font heights and margins, and paint() lays out the same fonts
 * inside the resulting rectangle, so a change of font or spacing in one has to be repeated in the
 * other. The delegate stores nothing between calls; text, kind and flags are read from the index.
 */
#include "app/ui/autosave/history_row_delegate.h"

#include "app/autosave/auto_save_history_model.h"
#include "app/ui/settings/settings_palette.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/text_fit.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orvel {
namespace {

using RowKind = AutoSaveHistoryModel::RowKind;

// Digits of equal width: the interface fonts (Noto Sans, DejaVu Sans) draw
// tabular figures by default, and Qt 6.4 offers no font-feature switch.
QFont tabular(QFont font)
{
    return font;
}

// Shared by measuring and painting, so that headings and snapshot titles are drawn in the font
// their row height was computed from.
QFont boldFont(double points)
{
    QFont font = scaledFont(points);
    font.setBold(true);
    return font;
}

RowKind kindOf(const QModelIndex &index)
{
    return static_cast<RowKind>(index.data(AutoSaveHistoryModel::KindRole).toInt());
}

// Rows keep 10 points clear at each side; the empty-history text keeps 8
// more above and below.
constexpr int kRowInset = 10;
// Enters the row height twice in sizeHint() and is taken off the top and bottom again in paint().
constexpr int kEmptyTextInset = 8;

// The width the empty-history text wraps in: the list's, less the insets.
int emptyTextWidth(const QStyleOptionViewItem &option)
{
    // The viewport's width leaves out a scroll bar beside it. Without an item view behind the
    // option, the option's own rectangle stands in. A 300 pixel viewport gives 280 for the text,
    // and the lower bound of 1 keeps the wrap width positive in a very narrow list.
    const auto *list = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = list ? list->viewport()->width() : option.rect.width();
    return std::max(1, width - 2 * kRowInset);
}

// The empty-history text wrapped into `width`: two sentences that take a
// third line, or more, where the list is narrow or the text large.
QRect emptyTextBounds(const QString &text, int width)
{
    // The height of 1 << 20 is just ample room: the wrap width alone decides how many lines
    // result, and the caller uses the height of the returned rectangle.
    return QFontMetrics(scaledFont(13))
        .boundingRect(QRect(0, 0, width, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, text);
}

} // namespace

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    switch (kindOf(index)) {
    case RowKind::empty:
        return {width, emptyTextBounds(index.data().toString(), emptyTextWidth(option)).height() +
                           2 * kEmptyTextInset + 8};
    case RowKind::heading:
        return {width, QFontMetrics(boldFont(12)).height() + 14};
    case RowKind::snapshot:
        break;
    }
    // Title, a gap of 2 and the detail line, then 12 pixels of margin. With font heights of 18 and
    // 16 that is 36 for the lines and 48 for the row.
    const int lines = QFontMetrics(boldFont(13)).height() + 2 + QFontMetrics(scaledFont(12)).height();
    return {width, lines + 4 + 8};
}

void HistoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Pairs with a restore() on each of the three ways out, so the clip, pen, brush and fonts set
    // for one row do not reach the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect.adjusted(kRowInset, 0, -kRowInset, 0);
    const RowKind kind = kindOf(index);
    if (kind == RowKind::empty) {
        // Held to its row: a line the row has no room for shows as cut
        // rather than over the row below.
        painter->setClipRect(option.rect);
        painter->setFont(scaledFont(13));
        painter->setPen(StudioLook::color(SettingsPalette::kTextSecondary));
        painter->drawText(area.adjusted(0, kEmptyTextInset, 0, -kEmptyTextInset),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, index.data().toString());
        painter->restore();
        return;
    }
    if (kind == RowKind::heading) {
        painter->setFont(boldFont(12));
        painter->setPen(StudioLook::color(StudioColor::StudioTextSecondary));
        painter->drawText(area.adjusted(0, 4, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        painter->restore();
        return;
    }

    // Drawn before the symbol and text so that it lies beneath them. It is measured from the full
    // row rather than the inset area, which lets it reach 6 pixels beyond the content on either
    // side. It leaves the painter without a pen, so the text below has to set one.
    if (option.state & QStyle::State_Selected) {
        QColor fill = StudioLook::color(StudioColor::StudioAccent);
        fill.setAlphaF(0.28f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 5, 5);
    }

    const bool manual = index.data(AutoSaveHistoryModel::ManualRole).toBool();
    const QColor symbolColor =
        StudioLook::color(manual ? SettingsPalette::kAccent : SettingsPalette::kTextSecondary);
    // Rendered for the pixel density of the device being painted on, so the symbol stays sharp on
    // scaled screens.
    const QPixmap symbol = studioSymbol(manual ? QStringLiteral("camera.fill") : QStringLiteral("clock"),
                                        symbolColor, 13, painter->device()->devicePixelRatioF());
    const int mid = area.center().y();
    // The 13 pixel symbol is centred in a slot 14 wide, hence the half pixel on the left, and 6.5
    // is half its height.
    painter->drawPixmap(QPointF(area.left() + (14 - 13) / 2.0, mid - 6.5), symbol);

    const QFont titleFont = boldFont(13);
    const QFont lineFont = tabular(scaledFont(12));
    const int titleHeight = QFontMetrics(titleFont).height();
    const int lineHeight = QFontMetrics(lineFont).height();
    // Centres the block of two lines on the row: heights of 18 and 16 make 36, so the title starts
    // 18 above the middle.
    const int top = mid - (titleHeight + 2 + lineHeight) / 2;

    const QString count = index.data(AutoSaveHistoryModel::NoteCountRole).toString();
    // The count is measured first because it limits both text lines. In a row 300 wide starting at
    // 0, the area runs from 10 to 289; a count 40 wide puts the text between 32 and 241, which
    // leaves 209 pixels.
    const int countWidth = QFontMetrics(lineFont).horizontalAdvance(count);
    const int textLeft = area.left() + 14 + 8;
    const int textRight = area.right() - countWidth - 8;

    painter->setFont(titleFont);
    painter->setPen(StudioLook::color(SettingsPalette::kTextPrimary));
    painter->drawText(QRect(textLeft, top, textRight - textLeft, titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      TextFit::shortened(QFontMetrics(titleFont), index.data().toString(),
                                         Qt::ElideRight, textRight - textLeft));
    painter->setFont(lineFont);
    painter->setPen(StudioLook::color(SettingsPalette::kTextSecondary));
    painter->drawText(QRect(textLeft, top + titleHeight + 2, textRight - textLeft, lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      TextFit::elided(QFontMetrics(lineFont),
                                      index.data(AutoSaveHistoryModel::DetailLineRole).toString(),
                                      Qt::ElideRight, textRight - textLeft, option.widget));
    painter->setPen(StudioLook::color(SettingsPalette::kTextTertiary));
    // Spans the full row height, so the count sits at the middle of the row and not on either text
    // line.
    painter->drawText(QRect(area.right() - countWidth, option.rect.top(), countWidth, option.rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter, count);
    painter->restore();
}

} // namespace orvel
