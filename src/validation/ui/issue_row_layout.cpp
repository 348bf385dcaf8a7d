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

IssueRowLayout IssueRowLayout::make(const ValidationIssue &issue, const QString &placeText, int width,
                                    bool placesOpen, const Fonts &fonts)
{
    IssueRowLayout l;
    const QFontMetrics message(fonts.message);
    const QFontMetrics small(fonts.small);
    const QFontMetrics fix(fonts.fix);
    const int mark = static_cast<int>(std::lround(fonts.markPoints));

    l.mark = QRect(kPadX + (kMarkFrame - mark) / 2, kPadY + 2, mark, mark);
    l.arrow = QRect(width - kPadX - mark, kPadY + 2, mark, mark);
    const int x = kPadX + kMarkFrame + kGap;
    const int stackWidth = std::max(40, l.arrow.left() - kGap - x);
    const int wrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

    int y = kPadY;
    l.message = message.boundingRect(QRect(x, y, stackWidth, 100000), wrap, issue.message);
    l.message.setWidth(stackWidth);
    y = l.message.bottom() + 1 + 2;
    if (issue.detail) {
        l.detail = small.boundingRect(QRect(x, y, stackWidth, 100000), wrap, *issue.detail);
        l.detail.setWidth(stackWidth);
        y = l.detail.bottom() + 1 + 2;
    }

    const QString category = AppLanguage::shared().localized(ValidationIssue::title(issue.category));
    const int badgeHeight = small.height() + 2;
    l.badge = QRect(x, y, std::min(stackWidth, small.horizontalAdvance(category) + 10), badgeHeight);
    const int placeX = l.badge.right() + 1 + 6;
    const int placeWidth = std::max(0, x + stackWidth - placeX);
    l.placeText = small.elidedText(placeText, Qt::ElideRight, placeWidth);
    l.place = QRect(placeX, y, placeWidth, badgeHeight);
    y += badgeHeight;

    if (hasPlacesSection(issue)) {
        y += 2 + 2;
        const int chevron = fontPoints(fonts.small);
        const int toggleWidth = chevron + 3 + small.horizontalAdvance(toggleText(issue, placesOpen)) + 2;
        l.toggle = QRect(x, y, std::min(stackWidth, toggleWidth), small.height());
        y += small.height();
        if (placesOpen) {
            y += 2;
            const int spacing = 4;
            l.gridColumns = std::max(1, (stackWidth + spacing) / (fonts.gridMinimum + spacing));
            const int column = (stackWidth - (l.gridColumns - 1) * spacing) / l.gridColumns;
            const QMargins pad = StudioButton::padding(StudioButton::Kind::Standard);
            const int buttonHeight = small.height() + pad.top() + pad.bottom() + 2;
            const qsizetype count = issue.jumpPlaces.size();
            for (qsizetype i = 0; i < count; ++i) {
                const int row = static_cast<int>(i / l.gridColumns);
                const int col = static_cast<int>(i % l.gridColumns);
                l.places.append(QRect(x + col * (column + spacing), y + row * (buttonHeight + spacing), column,
                                      buttonHeight));
            }
            const int rows = static_cast<int>((count + l.gridColumns - 1) / l.gridColumns);
            y += rows * buttonHeight + (rows - 1) * spacing;
        }
    }

    if (!issue.suggestions.isEmpty()) {
        y += 2 + 4;
        const QMargins pad = StudioButton::padding(StudioButton::Kind::Primary);
        const int symbol = fontPoints(fonts.fix);
        const int buttonHeight = fix.height() + pad.top() + pad.bottom();
        for (qsizetype i = 0; i < issue.suggestions.size(); ++i) {
            if (i > 0)
                y += 4;
            const int labelWidth = symbol + 4 + fix.horizontalAdvance(issue.suggestions[i].label);
            l.fixes.append(QRect(x, y, std::min(stackWidth, labelWidth + pad.left() + pad.right()), buttonHeight));
            y += buttonHeight;
        }
    }

    l.height = std::max(y, l.mark.bottom() + 1) + kPadY + 1;
    return l;
}

} // namespace orvel
