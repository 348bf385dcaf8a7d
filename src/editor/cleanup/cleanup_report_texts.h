#pragma once
// The texts of the clean-up report: where a change was made, the old and new
// lyric of a row, the per-item counts in display order, and how tall the
// list of changes may grow before it scrolls.
#include "base/text_map.h"
#include "model/conversion_log_entry.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

class BarRuler;

// "曲全体 / 3小節目1拍" for a change made to the whole song (tempo, time
// signatures, empty leading bars), otherwise "Tr.N / 3小節目1拍" with the
// track counted from 1; in the interface language.
QString cleanupPlaceText(const ConversionLogEntry &entry, const BarRuler &ruler);

// The text between corner brackets, an empty one shown as the looked-up
// "(空)". The brackets stay as written in every language and the text itself
// is never translated: it is the user's lyric.
QString cleanupQuotedText(const QString &text);

struct CleanupCountRow {
    QString label;
    int64_t count = 0;

    friend bool operator==(const CleanupCountRow &, const CleanupCountRow &) = default;
};

// The counts per item, largest first. Equal counts keep the order the table
// yields them in: the sort is stable.
QList<CleanupCountRow> cleanupCountRows(const TextMap<int64_t> &byCategory);

// The tallest the list of changes may be shown without cutting a row: the
// bottoms of the rows measured so far (in list coordinates), the number of
// rows, and the most it may take. When every row is measured and the lowest
// ends at most one point past the limit, the whole list fits in the limit.
// Otherwise the list ends at the lowest row bottom within the limit, or at
// the limit when none is measured there.
double entriesListHeight(const QList<double> &bottoms, qsizetype entryCount, double limit);

} // namespace orvel
