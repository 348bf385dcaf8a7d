/*
 * Indexes where chosen notes lie in a song, so that fixes can look them up and then delete them in
 * bulk. Building scans the song once; lookups then read the hash, and taking a position also hides
 * it from later lookups. Positions are plain indices and are not updated by a removal, so gather
 * all of them before deleting.
 */
#include "validation/note_positions.h"

#include <QSet>

#include <algorithm>

namespace orvel {

NotePositions::NotePositions(const MusicDocument &document, const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        const NoteList &notes = document.tracks[t].notes;
        for (qsizetype n = 0; n < notes.size(); ++n) {
            if (wanted.contains(notes[n].id))
                m_positions[notes[n].id].append({t, n});
        }
    }
}

std::optional<NotePositions::Position> NotePositions::first(const QUuid &id) const
{
    const auto found = m_positions.constFind(id);
    // Taking the last position leaves an empty list under its key, so a found key alone does not
    // prove that a position remains.
    if (found == m_positions.cend() || found->isEmpty())
        return std::nullopt;
    return found->first();
}

std::optional<NotePositions::Position> NotePositions::take(const QUuid &id)
{
    const auto found = m_positions.find(id);
    if (found == m_positions.end() || found->isEmpty())
        return std::nullopt;
    return found->takeFirst();
}

void NotePositions::removeAll(MusicDocument &document, const QList<Position> &positions)
{
    QHash<qsizetype, QList<qsizetype>> byTrack;
    for (const Position &position : positions)
        byTrack[position.first].append(position.second);
    for (auto it = byTrack.begin(); it != byTrack.end(); ++it) {
        QList<qsizetype> &indices = it.value();
        std::sort(indices.begin(), indices.end());
        const NoteList &notes = document.tracks[it.key()].notes;
        QList<NoteEvent> kept;
        // Repeated positions can make the index list longer than the track, hence the floor of 0.
        kept.reserve(std::max<qsizetype>(notes.size() - indices.size(), 0));
        qsizetype next = 0;
        for (qsizetype n = 0; n < notes.size(); ++n) {
            if (next < indices.size() && indices[next] == n) {
                // Steps over duplicates too: with indices 2, 2, 5 a single step would stay at 2
                // and note 5 would survive.
                while (next < indices.size() && indices[next] == n)
                    ++next;
                continue;
            }
            kept.append(notes[n]);
        }
        document.tracks[it.key()].notes = kept;
    }
}

} // namespace orvel
