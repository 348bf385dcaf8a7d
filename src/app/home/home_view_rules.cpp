/*
 * Computes the home view's sizes and prepares its texts, each function working from its arguments
 * alone. The factor from scale() is meant to be passed on to recentMaxHeight(), whose padding and
 * row gap grow with it, while its 26-point reserve stays fixed.
 */
#include "app/home/home_view_rules.h"

#include <QLocale>

#include <algorithm>

namespace orvel::HomeViewRules {

double scale(double width, double height)
{
    // The tighter side decides: 800 × 1000 gives min(0.5, 1) = 0.5.
    const double s = std::min(width / 1600.0, height / 1000.0);
    return std::clamp(s, kMinimumScale, kMaximumScale);
}

double leftColumnWidth(double width)
{
    return std::clamp(width * 0.32, 200.0, 560.0);
}

std::optional<double> recentMaxHeight(const QList<double> &rowBottoms, double available,
                                      double scale)
{
    if (available <= 0 || rowBottoms.isEmpty())
        return std::nullopt;
    const double pad = 44 * scale;
    const double top = *std::max_element(rowBottoms.begin(), rowBottoms.end());
    // One point of tolerance keeps rounding from cutting a list that just fits.
    if (pad + top + pad <= available + 1)
        return std::nullopt;
    const double half = 22 * scale * 0.5;
    const double limit = available - 26;
    std::optional<double> lastFitting;
    // With scale 1, 400 available and bottoms 148, 318 and 488, the limit is 374; 11 + 44 + 318 =
    // 373 fits, 488 does not, and the result is 373. Rows may come in any order.
    for (double bottom : rowBottoms) {
        if (half + pad + bottom <= limit && (!lastFitting || bottom > *lastFitting))
            lastFitting = bottom;
    }
    // When not even one row fits, the answer is the same as for no limit.
    if (!lastFitting)
        return std::nullopt;
    return pad + *lastFitting + half;
}

namespace {

QString trimSpacesAndTabs(const QString &text)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

FormatLine splitFormatLine(const QString &text)
{
    // A full-width colon wins even if ": " comes earlier; an ASCII colon without a space after it
    // does not split.
    qsizetype at = text.indexOf(QChar(0xFF1A));
    qsizetype separatorLength = 1;
    if (at < 0) {
        at = text.indexOf(QLatin1String(": "));
        separatorLength = 2;
    }
    if (at < 0)
        return {QString(), {text}};
    FormatLine line;
    line.title = trimSpacesAndTabs(text.left(at + separatorLength));
    const QStringList pieces = text.mid(at + separatorLength).split(QLatin1Char('/'));
    for (const QString &piece : pieces) {
        const QString item = trimSpacesAndTabs(piece);
        // Empty pieces are dropped, so a doubled or trailing slash adds no item.
        if (!item.isEmpty())
            line.items.append(item);
    }
    return line;
}

QString formatDate(const QDateTime &date)
{
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy. MM. dd. HH:mm"));
}

} // namespace orvel::HomeViewRules
