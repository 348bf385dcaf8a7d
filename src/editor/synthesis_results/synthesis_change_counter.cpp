/*
 * Counts how many notes changed, appeared or went since the snapshot was taken. rebuild() indexes
 * the snapshot by note id, and count() reuses that index until another list arrives, then marks
 * each id it meets in a single pass over the song. Rows with the same id are all represented by
 * the first of them.
 */
#include "editor/synthesis_results/synthesis_change_counter.h"

#include "editor/synthesis_results/synthesis_changes.h"

#include <QSet>

namespace orvel {

void SynthesisChangeCounter::rebuild(const QList<NoteFingerprint> &snapshot)
{
    // This copy keeps the data block alive, so its address cannot be reused by another list and
    // count() can compare addresses.
    m_snapshot = snapshot;
    m_built = true;
    m_first.clear();
    m_first.reserve(snapshot.size());
    // Ids X, Y, X give multiplicities 2, 1, 0 and first rows 0, 1, 0.
    m_multiplicity.assign(size_t(snapshot.size()), 0);
    m_firstOf.assign(size_t(snapshot.size()), 0);
    for (qsizetype i = 0; i < snapshot.size(); ++i) {
        const auto it = m_first.constFind(snapshot[i].id);
        if (it == m_first.cend()) {
            m_first.insert(snapshot[i].id, i);
            m_multiplicity[size_t(i)] = 1;
            m_firstOf[size_t(i)] = i;
        } else {
            ++m_multiplicity[size_t(*it)];
            m_firstOf[size_t(i)] = *it;
        }
    }
}

SynthesisChangeCounter::Counts SynthesisChangeCounter::count(const QList<NoteFingerprint> &snapshot,
                                                             const MusicDocument &document,
                                                             const QList<QUuid> &sungTracks)
{
    Counts counts;
    if (snapshot.isEmpty())
        return counts;
    // Implicit sharing: the same list keeps the same data block until it is replaced.
    if (!m_built || snapshot.constData() != m_snapshot.constData() ||
        snapshot.size() != m_snapshot.size())
        rebuild(snapshot);

    // 0: not met, 1: met, 2: met and already counted as changed.
    m_seen.assign(m_multiplicity.size(), 0);
    // A set, so a new id met twice counts once.
    QSet<QUuid> newIDs;
    int64_t present = 0;
    // Where the next note is likely to be: the snapshot lists the notes in
    // the song's order, and most edits leave that order alone.
    qsizetype next = 0;
    const qsizetype size = m_snapshot.size();
    for (const MusicTrack &track : document.tracks) {
        if (!comparesTrack(track, sungTracks))
            continue;
        // A track can be compared without being counted: its notes still mark their rows as
        // present, but its edits and new notes add nothing.
        const bool counted = countsChangesOf(track, sungTracks);
        for (const NoteEvent &note : track.notes) {
            qsizetype first;
            if (next < size && m_snapshot.at(next).id == note.id) {
                first = m_firstOf[size_t(next)];
                ++next;
            } else {
                const auto it = m_first.constFind(note.id);
                if (it == m_first.cend()) {
                    if (counted)
                        newIDs.insert(note.id);
                    continue;
                }
                first = *it;
                // Puts the guess back in step: if row 3 was deleted, the lookup finds row 4 and
                // the following notes match from row 5 without hashing.
                next = first + 1;
            }
            uint8_t &seen = m_seen[size_t(first)];
            if (seen == 0) {
                seen = 1;
                // One note accounts for all rows with its id, so repeated rows are not reported as
                // removed.
                present += m_multiplicity[size_t(first)];
            }
            if (counted && seen != 2 && !m_snapshot.at(first).matches(note)) {
                seen = 2;
                ++counts.changed;
            }
        }
    }
    counts.changed += newIDs.size();
    counts.removed = int64_t(m_snapshot.size()) - present;
    return counts;
}

} // namespace orvel
