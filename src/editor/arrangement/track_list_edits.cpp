/*
 * Computes names, copies and indices without changing the tracks it is given; applying the result
 * is left to the caller.
 */
#include "editor/arrangement/track_list_edits.h"

#include "base/app_language.h"
#include "base/record_id.h"

#include <QSet>

#include <algorithm>

namespace orvel {

QString TrackListEdits::copyName(const QString &sourceName, const QList<MusicTrack> &tracks)
{
    const QString base = localizedFormat(QStringLiteral("%@ のコピー"), sourceName);
    QSet<QString> taken;
    for (const MusicTrack &track : tracks)
        taken.insert(track.name);
    if (!taken.contains(base))
        return base;
    // At most tracks.size() names can be taken, so this ends.
    for (qsizetype number = 2;; ++number) {
        // With the base name and its "2" both taken, the result ends in 3.
        QString candidate = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

MusicTrack TrackListEdits::duplicate(const MusicTrack &track)
{
    MusicTrack copy = track;
    // A shared identifier would make the copy and its source indistinguishable to lookups by id.
    copy.id = QUuid::createUuid();
    for (NoteEvent &note : copy.notes)
        note.id = RecordID::make();
    return copy;
}

qsizetype TrackListEdits::currentIndexAfterDeleting(qsizetype current, qsizetype deleted,
                                                    qsizetype countAfter)
{
    // Tracks behind the deleted one move up: current 3 becomes 2 when 1 goes.
    if (current > deleted)
        return current - 1;
    if (current == deleted)
        return std::clamp<qsizetype>(deleted, 0, std::max<qsizetype>(0, countAfter - 1));
    return current;
}

} // namespace orvel
