/*
 * Builds the texts and figures a clean-up report shows: place labels, quoted lyrics, sorted counts
 * and a list height. The functions are independent of each other and keep no state; the wording
 * comes from the current interface language at the time of the call.
 */
#include "editor/cleanup/cleanup_report_texts.h"

#include "base/app_language.h"
#include "model/bar_ruler.h"
#include "validation/validation_helpers.h"

#include <algorithm>

namespace orvel {

QString cleanupPlaceText(const ConversionLogEntry &entry, const BarRuler &ruler)
{
    const QString position = ruler.positionLabel(entry.tick);
    if (ValidationHelpers::songWideLogActions().contains(entry.action))
        return localizedFormat(QStringLiteral("曲全体 / %@"), position);
    // The stored index counts from 0, so track 0 reads "Tr.1".
    return localizedFormat(QStringLiteral("Tr.%d / %@"), static_cast<long long>(entry.trackIndex) + 1, position);
}

QString cleanupQuotedText(const QString &text)
{
    const QString shown = text.isEmpty() ? AppLanguage::shared().localized(QStringLiteral("(空)")) : text;
    return QStringLiteral("「") + shown + QStringLiteral("」");
}

QList<CleanupCountRow> cleanupCountRows(const TextMap<int64_t> &byCategory)
{
    QList<CleanupCountRow> rows;
    rows.reserve(byCategory.size());
    for (const auto &[label, count] : byCategory)
        rows.append({label, count});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CleanupCountRow &a, const CleanupCountRow &b) { return a.count > b.count; });
    return rows;
}

double entriesListHeight(const QList<double> &bottoms, qsizetype entryCount, double limit)
{
    // Nothing is measured yet, and max_element of an empty list could not be dereferenced.
    if (bottoms.isEmpty())
        return limit;
    const double lowest = *std::max_element(bottoms.cbegin(), bottoms.cend());
    if (bottoms.size() >= entryCount && lowest <= limit + 1)
        return limit;
    // With a limit of 100 and bottoms at 40, 80 and 120, the result is 80, so the third row is not
    // cut through. The -1 marks that no bottom has fit so far.
    double best = -1;
    for (double bottom : bottoms) {
        if (bottom <= limit && bottom > best)
            best = bottom;
    }
    return best < 0 ? limit : best;
}

} // namespace orvel
