#pragma once

#include "model/music_document.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

namespace orvel {

// Lookup tables over the finished song that fix buttons of import notices
// are built from: which track holds a note, a note by its id, each part's
// pickup shift and each part's main track.
struct NoticeContext {
    MusicDocument doc;
    QList<int64_t> shifts;
    QHash<QUuid, qsizetype> trackOf;
    QHash<QUuid, NoteEvent> noteByID;
    QMap<int64_t, qsizetype> partTrack;

    NoticeContext(const MusicDocument &doc, const QList<int64_t> &shifts);

    // A raw tick of a part moved by its pickup shift; 0 stays 0.
    int64_t shiftedTick(int64_t rawTick, int64_t part) const;
};

// The key of the notice kind for a lyric line that is not sung:
// "mxOtherVerse_" and the letters, marks and digits of the line key.
QString otherVerseKindKey(const QString &lineKey);

} // namespace orvel
