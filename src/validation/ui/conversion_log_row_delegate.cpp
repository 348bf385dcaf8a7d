/*
 * Turns conversion log entries into rows of fixed height and paints them by hand. For each paint
 * the entry comes from the model by row number, its texts are built with a fresh ruler, and two
 * lines are laid out between a symbol on the left and an arrow on the right. The height is worked
 * out apart from the painting but from the same fonts and paddings, so the two have to change
 * together. Clicks go through hitTest(), which knows one target per row, and activate(), which
 * passes the entry on.
 */
#include "validation/ui/conversion_log_row_delegate.h"

#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/text_fit.h"
#include "editor/live_check/conversion_log_model.h"
#include "validation/cleanup_label_wording.h"

#include <QPainter>

#include <cmath>

namespace orvel {

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 10;
// Left edge of both text lines: 12 of padding, an 18 pixel column for the symbol and a gap of 10
// make 40.
constexpr int kStackX = kPadX + 18 + 10;

struct Fonts
{
    QFont label = scaledFont(13);
    QFont place = scaledFont(12);
    QFont text = scaledFont(14);
    QFont after = scaledFont(14);
    Fonts()
    {
        label.setBold(true);
        after.setBold(true);
    }
};

int points(const QFont &font)
{
    return fontPoints(font);
}

void drawLogSymbol(QPainter &p, const QString &name, const QColor &color, const QRect &rect)
{
    p.drawPixmap(rect.topLeft(),
                 studioSymbol(name, color, rect.height(), p.device() ? p.device()->devicePixelRatioF() : 1.0));
}

// The label and the place share this line in different fonts, so the taller one sets its height.
int lineOne(const Fonts &f)
{
    return std::max(QFontMetrics(f.label).height(), QFontMetrics(f.place).height());
}

int lineTwo(const Fonts &f)
{
    return std::max(QFontMetrics(f.text).height(), QFontMetrics(f.after).height());
}

} // namespace

QString ConversionLogRowDelegate::quoted(const QString &text)
{
    const QString shown = text.isEmpty() ? AppLanguage::shared().localized(QStringLiteral("(空)")) : text;
    return QStringLiteral("「") + shown + QStringLiteral("」");
}

ConversionLogRowDelegate::Texts ConversionLogRowDelegate::texts(const ConversionLogEntry &entry,
                                                                const BarRuler &ruler)
{
    // Track indexes count from zero and are shown from one: index 0 reads "Tr.1".
    return {localizedCleanupLabel(entry.action),
            localizedFormat(QStringLiteral("Tr.%d / %@"), entry.trackIndex + 1, ruler.positionLabel(entry.tick)),
            quoted(entry.before), quoted(entry.after)};
}

// Adds up the vertical steps paint() takes: padding, first line, a gap of 3, second line, padding,
// and one pixel for the divider. No entry is consulted, so a long text is shortened in paint() and
// never makes its row taller.
int ConversionLogRowDelegate::rowHeight()
{
    const Fonts f;
    return kPadY + lineOne(f) + 3 + lineTwo(f) + kPadY + 1;
}

// The model is held by reference and must outlive the delegate. The ruler is called on every paint
// without a check, so it must be callable; the click handler may be empty.
ConversionLogRowDelegate::ConversionLogRowDelegate(const ConversionLogModel &model, std::function<BarRuler()> ruler,
                                                   std::function<void(const ConversionLogEntry &)> click,
                                                   QObject *parent)
    : RowDelegate(parent), m_model(model), m_ruler(std::move(ruler)), m_click(std::move(click))
{
}

QSize ConversionLogRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight()};
}

void ConversionLogRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const ConversionLogEntry &entry = m_model.entryAt(index.row());
    const Texts t = texts(entry, m_ruler());
    const Fonts f;
    const int width = option.rect.width();
    const int height = option.rect.height();
    QPainter &p = *painter;
    p.save();
    p.translate(option.rect.topLeft());
    p.setClipRect(QRect(0, 0, width, height));
    // Dims all that follows, up to the reset before the divider.
    if (isPressed(index, {RowTarget::Kind::row, -1}))
        p.setOpacity(0.6);
    if (isHovered(index)) {
        QColor tint = StudioLook::color(StudioColor::StudioAccent);
        tint.setAlphaF(0.1f);
        p.fillRect(QRect(0, 0, width, height - 1), tint);
    }

    // The symbols grow with the text font and are centred in the 18 pixel column: a mark of 14
    // starts at 12 + 2 = 14.
    const int mark = points(f.text);
    drawLogSymbol(p, QStringLiteral("arrow.triangle.2.circlepath"), StudioLook::color(StudioColor::StudioAccent),
               QRect(kPadX + (18 - mark) / 2, kPadY + 2, mark, mark));
    const QRect arrow(width - kPadX - mark, kPadY + 2, mark, mark);
    drawLogSymbol(p, QStringLiteral("arrow.right.circle"), StudioLook::color(StudioColor::StudioTextFaint), arrow);
    // Right limit for both lines, 10 pixels short of the arrow.
    const int right = arrow.left() - 10;

    // First line: the action and where it happened.
    int x = kStackX;
    const int one = lineOne(f);
    const QFontMetrics labelMetrics(f.label);
    const QString label = TextFit::elided(labelMetrics, t.label, Qt::ElideRight,
                                          std::max(0, right - x), option.widget);
    p.setFont(f.label);
    p.setPen(StudioLook::color(StudioColor::StudioAccent));
    p.drawText(QRect(x, kPadY, right - x, one), Qt::AlignLeft | Qt::AlignVCenter, label);
    // Advances by the label as elided, not its full text, so the place follows directly after what
    // is seen.
    x += labelMetrics.horizontalAdvance(label) + 6;
    p.setFont(f.place);
    p.setPen(StudioLook::color(StudioColor::StudioTextFaint));
    p.drawText(QRect(x, kPadY, std::max(0, right - x), one), Qt::AlignLeft | Qt::AlignVCenter,
               TextFit::elided(QFontMetrics(f.place), t.place, Qt::ElideRight,
                               std::max(0, right - x), option.widget));

    // Second line: before, arrow, after; the two texts share what is left.
    const int top = kPadY + one + 3;
    const int two = lineTwo(f);
    const int arrowSize = points(f.place);
    // What the two texts may use together, once the small arrow and the 6 pixel gap on each side
    // of it are taken off. With right at 364 and an arrow of 12 that is 364 - 40 - 12 - 12 = 300.
    const int room = std::max(0, right - kStackX - 2 * 6 - arrowSize);
    const QFontMetrics textMetrics(f.text);
    const QFontMetrics afterMetrics(f.after);
    int beforeWidth = textMetrics.horizontalAdvance(t.before);
    int afterWidth = afterMetrics.horizontalAdvance(t.after);
    // Only a text wider than half the room gives way. In a room of 300, widths of 200 and 180
    // become 150 each, while 250 and 100 become 200 and 100, as the short text stays whole. The
    // last branch needs no test: if neither text were over half, both would fit.
    if (beforeWidth + afterWidth > room) {
        const int half = room / 2;
        if (beforeWidth > half && afterWidth > half) {
            beforeWidth = half;
            afterWidth = room - half;
        } else if (beforeWidth > half) {
            beforeWidth = room - afterWidth;
        } else {
            afterWidth = room - beforeWidth;
        }
    }
    x = kStackX;
    // Shortened only when the two texts do not fit side by side.
    const QString before =
        beforeWidth >= textMetrics.horizontalAdvance(t.before)
            ? t.before
            : TextFit::shortened(textMetrics, t.before, Qt::ElideMiddle, beforeWidth);
    // Measured again because a shortened text can come out narrower than its share; the strike
    // line and the arrow follow the real width.
    const int shownBefore = textMetrics.horizontalAdvance(before);
    p.setFont(f.text);
    p.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
    p.drawText(QRect(x, top, shownBefore, two), Qt::AlignLeft | Qt::AlignVCenter, before);
    // The strike line is drawn in its own colour, fainter than the text.
    const int strikeY = top + two / 2 + 1;
    p.fillRect(QRect(x, strikeY, shownBefore, 1), StudioLook::color(StudioColor::StudioTextFaint));
    x += shownBefore + 6;
    drawLogSymbol(p, QStringLiteral("arrow.right"), StudioLook::color(StudioColor::StudioTextFaint),
               QRect(x, top + (two - arrowSize) / 2, arrowSize, arrowSize));
    x += arrowSize + 6;
    p.setFont(f.after);
    p.setPen(StudioLook::color(StudioColor::StudioText));
    p.drawText(QRect(x, top, std::max(0, right - x), two), Qt::AlignLeft | Qt::AlignVCenter,
               afterWidth >= afterMetrics.horizontalAdvance(t.after)
                   ? t.after
                   : TextFit::shortened(afterMetrics, t.after, Qt::ElideMiddle, afterWidth));

    // Undoes the dimming of a pressed row, so the divider looks the same in every state.
    p.setOpacity(1.0);
    p.fillRect(QRect(36, height - 1, width - 36, 1), StudioLook::color(StudioColor::StudioSubtleFill));
    p.restore();
}

// The whole row is a single target, so the index in it is the unused -1, matching what paint()
// asks isPressed() about.
RowTarget ConversionLogRowDelegate::hitTest(const QModelIndex &index, const QRect &rowRect, const QPoint &point) const
{
    if (!index.isValid() || !rowRect.contains(point))
        return {};
    return {RowTarget::Kind::row, -1};
}

void ConversionLogRowDelegate::activate(const QModelIndex &index, const RowTarget &target)
{
    if (index.isValid() && target.kind == RowTarget::Kind::row && m_click)
        m_click(m_model.entryAt(index.row()));
}

} // namespace orvel
