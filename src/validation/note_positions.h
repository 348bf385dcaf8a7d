#pragma once
// Where the notes a fix names lie in the song, found in one pass over the
// song instead of one pass per identifier: a fix may name every note of a
// long track (an octave shift of the whole track), and the song may hold
// hundreds of thousands of notes.
#include "model/music_document.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>
#include <utility>

namespace orvel {

class NotePositions {
  public:
    using Position = std::pair<qsizetype, qsizetype>; // (track index, note index)

    // Every note of the song whose identifier is among `ids`, in track and
    // note order.
    NotePositions(const MusicDocument &document, const QList<QUuid> &ids);

    // The first note with the identifier, as a search of the tracks in
    // order and of each track's notes in order finds it.
    std::optional<Position> first(const QUuid &id) const;

    // The first note with the identifier, taken out of consideration, so
    // the next call finds the next note with it: what a search would find
    // after that note was removed.
    std::optional<Position> take(const QUuid &id);

    // Removes the notes at the given positions from the song in one pass
    // per track (the positions are those this index reported).
    static void removeAll(MusicDocument &document, const QList<Position> &positions);

  private:
    QHash<QUuid, QList<Position>> m_positions;
};

} // namespace orvel
