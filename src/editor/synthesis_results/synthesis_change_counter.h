#pragma once
// Counts how many notes no longer match the last synthesis (changed plus
// removed) with the same rules as notesChangedSince / notesRemovedSince, but
// keeps the snapshot's index between calls: after an edit only the song's
// notes are walked, once, so the stale banner can follow every edit of a
// very long song.
#include "editor/notes/note_fingerprint.h"
#include "model/music_document.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace orvel {

class SynthesisChangeCounter {
  public:
    struct Counts {
        int64_t changed = 0;
        int64_t removed = 0;
        int64_t total() const { return changed + removed; }
        friend bool operator==(const Counts &, const Counts &) = default;
    };

    // The index is rebuilt only when `snapshot` is not the list it was built
    // from (a new synthesis or a dismissal stores a new list). Only the
    // notes of `sungTracks` are compared, as synthesis_changes.h says.
    Counts count(const QList<NoteFingerprint> &snapshot, const MusicDocument &document,
                 const QList<QUuid> &sungTracks = {});

  private:
    void rebuild(const QList<NoteFingerprint> &snapshot);

    QList<NoteFingerprint> m_snapshot; // shares the model's list while it lasts
    bool m_built = false;
    // First position of each identifier, and how many snapshot entries carry it.
    QHash<QUuid, qsizetype> m_first;
    std::vector<int64_t> m_multiplicity;
    // For each entry, the first position of its identifier: a song walked in
    // the snapshot's order finds its notes by position, without hashing.
    std::vector<qsizetype> m_firstOf;
    std::vector<uint8_t> m_seen;
};

} // namespace orvel
