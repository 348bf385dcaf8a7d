#pragma once
// What one clean-up run did: a count per action label, one log row per
// change, the issues left for the user, and the notes the split must keep
// whole. Every pass and decided fix records its changes here through
// record() or recordSongWide() and bump(), the one way rows are made.
#include "base/text_map.h"
#include "model/conversion_log_entry.h"
#include "model/validation_issue.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace orvel {

struct CleanupReport {
    // Changes per action label (the `action` of their rows), not per issue category.
    // A pass bumps its label once per changed note, so the labels are
    // hashed as TextHash does.
    TextMap<int64_t> byCategory;
    QList<ConversionLogEntry> entries;
    QList<ValidationIssue> pendingDecisions;
    QDateTime startTime = QDateTime::currentDateTime();
    QDateTime endTime = startTime;
    // Notes whose vowel-drop marks the symbol pass kept: splitting them by
    // syllable would strand the mark.
    QSet<QUuid> keepWhole;
    bool sungNotesBecameZero = false;

    // Adds `by` to the label's count (a missing label counts from 0).
    void bump(const QString &label, int64_t by = 1);
    int64_t totalCount() const;

    // One row about a note, counted once under its action.
    void record(const QUuid &noteID, qsizetype trackIndex, int64_t tick, const QString &action,
                const QString &before, const QString &after);
    // One row about the whole song: a fresh note id that names no note,
    // track 0. Not counted: the pass bumps by the number of events the row
    // stands for.
    void recordSongWide(int64_t tick, const QString &action, const QString &before, const QString &after);

    friend bool operator==(const CleanupReport &, const CleanupReport &) = default;
};

} // namespace orvel
