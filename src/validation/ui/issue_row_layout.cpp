/*
 * Works out where the parts of one issue row go, keeping the height arithmetic apart from the
 * rectangles. Metrics::of() turns a width and fonts into the text column, the grid and the button
 * heights; stack() adds up the tops from the wrapped heights of message and detail. make() wraps
 * those texts, calls stack() and builds its rectangles from the tops. Since the height comes from
 * stack(), a caller that already has both wrapped heights gets the same height as make() for the
 * same width and fonts.
 */
#include "validation/ui/issue_row_layout.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "validation/issues_window/issue_row.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace orvel {

IssueRowLayout::Fonts IssueRowLayout::Fonts::current()
{
    Fonts fonts;
    fonts.message = scaledFont(14);
    fonts.small = scaledFont(12);
    fonts.fix = scaledFont(13);
    fonts.markPoints = TextScale::shared().fontSize(14);
    fonts.gridMinimum = static_cast<int>(TextScale::shared().fontSize(130));
    return fonts;
}

QString IssueRowLayout::toggleText(const ValidationIssue &issue, bool open)
{
    if (open)
        return AppLanguage::shared().localized(QStringLiteral("場所の一覧を閉じる"));
    return localizedFormat(QStringLiteral("場所ごとに飛ぶ（%d か所）"), issue.jumpPlaces.size());
}

namespace {

constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
constexpr int kGridSpacing = 4;
constexpr int kFixSpacing = 4;

} // namespace

IssueRowLayout::Metrics IssueRowLayout::Metrics::of(int width, const Fonts &fonts)
{
    Metrics m;
    const QFontMetrics small(fonts.small);
    const QFontMetrics fix(fonts.fix);
    m.mark = static_cast<int>(std::lround(fonts.markPoints));
    const int arrowLeft = width - kPadX - m.mark;
    m.textLeft = kPadX + kMarkFrame + kGap;
    // At a width of 400 with a mark of 14 the arrow starts at 374 and the text at 40, leaving 374
    // - 10 - 40 = 324. The floor keeps the column positive in a very narrow list.
    m.textWidth = std::max(40, arrowLeft - kGap - m.textLeft);
    m.smallHeight = small.height();
    // Adding one gap to both sides counts n columns with n - 1 gaps: (324 + 4) / (130 + 4) gives
    // 2. The floor of 1 matters because stack() and make() divide by it.
    m.gridColumns = std::max(1, (m.textWidth + kGridSpacing) / (fonts.gridMinimum + kGridSpacing));
    const QMargins place = StudioButton::padding(StudioButton::Kind::Standard);
    m.placeHeight = small.height() + place.top() + place.bottom() + 2;
    const QMargins fixPad = StudioButton::padding(StudioButton::Kind::Primary);
    m.fixHeight = fix.height() + fixPad.top() + fixPad.bottom();
    return m;
}

QRect IssueRowLayout::wrappedText(const QFontMetrics &font, const QString &text, int top, const Metrics &metrics)
{
    // The huge height leaves room for as many lines as the text needs. The result hugs the text,
    // so its width is set back to the whole column.
    QRect rect = font.boundingRect(QRect(metrics.textLeft, top, metrics.textWidth, 100000), kWrap, text);
    rect.setWidth(metrics.textWidth);
    return rect;
}

IssueRowLayout::Stack IssueRowLayout::stack(const ValidationIssue &issue, bool placesOpen, const Metrics &m,
                                             int messageHeight, std::optional<int> detailHeight)
{
    Stack s;
    // A message 20 tall without a detail puts the badge at 10 + 20 + 2 = 32; small text 15 tall
    // then moves y to 49.
    int y = kPadY + messageHeight + 2;
    if (detailHeight) {
        s.detailTop = y;
        y += *detailHeight + 2;
    }
    s.badgeTop = y;
    y += m.smallHeight + 2;
    if (hasPlacesSection(issue)) {
        y += 2 + 2;
        s.toggleTop = y;
        y += m.smallHeight;
        if (placesOpen) {
            y += 2;
            s.placesTop = y;
            const qsizetype count = issue.jumpPlaces.size();
            // Rounds up: 5 places in 2 columns take 3 rows, with 2 gaps between them.
            const int rows = static_cast<int>((count + m.gridColumns - 1) / m.gridColumns);
            y += rows * m.placeHeight + (rows - 1) * kGridSpacing;
        }
    }
    if (!issue.suggestions.isEmpty()) {
        y += 2 + 4;
        s.fixesTop = y;
        const int count = static_cast<int>(issue.suggestions.size());
        y += count * m.fixHeight + (count - 1) * kFixSpacing;
    }
    // A short row must still hold the mark, which starts 2 below the padding; the final 1 is for
    // the divider.
    s.height = std::max(y, kPadY + 2 + m.mark) + kPadY + 1;
    return s;
}

IssueRowLayout IssueRowLayout::make(const ValidationIssue &issue, const QString &placeText, int width,
                                    bool placesOpen, const Fonts &fonts)
{
    IssueRowLayout l;
    const Metrics m = Metrics::of(width, fonts);
    const QFontMetrics small(fonts.small);
    const QFontMetrics fix(fonts.fix);

    l.mark = QRect(kPadX + (kMarkFrame - m.mark) / 2, kPadY + 2, m.mark, m.mark);
    l.arrow = QRect(width - kPadX - m.mark, kPadY + 2, m.mark, m.mark);
    const int x = m.textLeft;

    l.message = wrappedText(QFontMetrics(fonts.message), issue.message, kPadY, m);
    std::optional<int> detailHeight;
    // Has to equal the detailTop of stack(), which runs only after the detail is wrapped. bottom()
    // is the last point inside the rectangle, hence the + 1.
    int detailTop = l.message.bottom() + 1 + 2;
    if (issue.detail) {
        l.detail = wrappedText(small, *issue.detail, detailTop, m);
        detailHeight = l.detail.bottom() + 1 - detailTop;
    }
    const Stack s = stack(issue, placesOpen, m, l.message.bottom() + 1 - kPadY, detailHeight);

    const QString category = AppLanguage::shared().localized(ValidationIssue::title(issue.category));
    const int badgeHeight = small.height() + 2;
    l.badge = QRect(x, s.badgeTop, std::min(m.textWidth, small.horizontalAdvance(category) + 10), badgeHeight);
    const int placeX = l.badge.right() + 1 + 6;
    // A category that fills the column would make this -6, so it stops at zero.
    const int placeWidth = std::max(0, x + m.textWidth - placeX);
    l.placeText = small.elidedText(placeText, Qt::ElideRight, placeWidth);
    l.place = QRect(placeX, s.badgeTop, placeWidth, badgeHeight);

    if (hasPlacesSection(issue)) {
        const int chevron = fontPoints(fonts.small);
        const int toggleWidth = chevron + 3 + small.horizontalAdvance(toggleText(issue, placesOpen)) + 2;
        l.toggle = QRect(x, s.toggleTop, std::min(m.textWidth, toggleWidth), small.height());
        if (placesOpen) {
            l.gridColumns = m.gridColumns;
            // Two columns in 324 are (324 - 4) / 2 = 160 wide; any remainder stays free at the
            // right.
            const int column = (m.textWidth - (l.gridColumns - 1) * kGridSpacing) / l.gridColumns;
            for (qsizetype i = 0; i < issue.jumpPlaces.size(); ++i) {
                const int row = static_cast<int>(i / l.gridColumns);
                const int col = static_cast<int>(i % l.gridColumns);
                l.places.append(QRect(x + col * (column + kGridSpacing), s.placesTop + row * (m.placeHeight + kGridSpacing),
                                      column, m.placeHeight));
            }
        }
    }

    if (!issue.suggestions.isEmpty()) {
        const QMargins pad = StudioButton::padding(StudioButton::Kind::Primary);
        const int symbol = fontPoints(fonts.fix);
        int y = s.fixesTop;
        for (qsizetype i = 0; i < issue.suggestions.size(); ++i) {
            if (i > 0)
                y += kFixSpacing;
            const int labelWidth = symbol + 4 + fix.horizontalAdvance(issue.suggestions[i].label);
            l.fixes.append(QRect(x, y, std::min(m.textWidth, labelWidth + pad.left() + pad.right()), m.fixHeight));
            y += m.fixHeight;
        }
    }

    l.height = s.height;
    return l;
}

} // namespace orvel
