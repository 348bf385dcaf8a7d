#include "validation/cleanup/cleanup_report.h"

#include "base/checked_arithmetic.h"
#include "validation/validation_helpers.h"

namespace orvel {

namespace {

// A run on a large import makes rows by the hundred thousand. The local
// time of a row is read once per millisecond, and row ids come from the
// validator's id source rather than a system random read each.
QDateTime rowTimestamp()
{
    thread_local qint64 lastMSecs = -1;
    thread_local QDateTime last;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    if (msecs != lastMSecs) {
        last = QDateTime::fromMSecsSinceEpoch(msecs);
        lastMSecs = msecs;
    }
    return last;
}

} // namespace

void CleanupReport::bump(const QString &label, int64_t by)
{
    ValidationHelpers::incrementCount(label, by, byCategory);
}

int64_t CleanupReport::totalCount() const
{
    int64_t total = 0;
    for (const auto &[label, count] : byCategory)
        total = saturatingAdd(total, count);
    return total;
}

void CleanupReport::record(const QUuid &noteID, qsizetype trackIndex, int64_t tick, const QString &action,
                           const QString &before, const QString &after)
{
    entries.append(ConversionLogEntry{ValidationIssue::freshID(), noteID, static_cast<int64_t>(trackIndex), tick,
                                      action, before, after, rowTimestamp()});
    bump(action);
}

void CleanupReport::recordSongWide(int64_t tick, const QString &action, const QString &before,
                                   const QString &after)
{
    entries.append(ConversionLogEntry{ValidationIssue::freshID(), ValidationIssue::freshID(), 0, tick, action,
                                      before, after, rowTimestamp()});
}

} // namespace orvel
