#pragma once

#include "model/music_document.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvel {

// Lookup tables over the finished song that fix buttons of import notices
// are built from: which track holds a note, a note by its id, each part's
// pickup shift and each part's main track.
struct NoticeContext {
    MusicDocument doc;
    QList<int64_t> shifts;
    QHash<QUuid, qsizetype> trackOf;
    // Into doc's own notes, which nothing changes.
    QHash<QUuid, const NoteEvent *> noteByID;
    QMap<int64_t, qsizetype> partTrack;

    NoticeContext(const MusicDocument &doc, const QList<int64_t> &shifts);

    // A raw tick of a part moved by its pickup shift; 0 stays 0, and a tick
    // without a known part stays as it is.
    int64_t shiftedTick(int64_t rawTick, std::optional<int64_t> part) const;
    // The id when the song holds that note, else none.
    std::optional<QUuid> existingNoteID(const std::optional<QUuid> &id) const;
    // The bpm of the last tempo event at or before the tick (the first
    // event's when none is); 120 for an empty tempo map.
    double tempoAt(int64_t tick) const;
    // The latest note end of the song; 0 without notes.
    int64_t songEndTick() const;

    // Of the track's notes: the latest end of those starting before `tick`
    // (0 when none) and the earliest start at or after it (none when none).
    std::pair<int64_t, std::optional<int64_t>> neighboursOf(qsizetype track, int64_t tick) const;
    // The distinct note starts of the track in [from, to), ascending.
    QList<int64_t> onsetsBetween(qsizetype track, int64_t from, int64_t to) const;

  private:
    // Per track, note starts in ascending order and the running latest end,
    // built on first use: fix builders ask about many places of one track.
    struct Timeline {
        QList<int64_t> starts;
        QList<int64_t> latestEnd;
    };
    const Timeline &timeline(qsizetype track) const;
    mutable QHash<qsizetype, Timeline> m_timelines;
};

// The key of the notice kind for a lyric line that is not sung:
// "mxOtherVerse_" and the letters, marks and digits of the line key.
QString otherVerseKindKey(const QString &lineKey);

} // namespace orvel
