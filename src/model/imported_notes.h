#pragma once

#include "base/run_sort.h"
#include "model/imported_lyric.h"
#include "model/note_event.h"
#include "model/note_list.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace orvel {

// The last pass every reader runs over a track's notes: sorted by tick
// (source order kept among equal ticks), with the format's special lyrics
// folded into the song model — continuations become "ー", a breath note
// becomes the breath mark of the note before it, silences are dropped.
QList<NoteEvent> normalizeImportedNotes(const QList<NoteEvent> &notes, ImportedNoteSource source);
// The same appended to a track's list, so a large import is copied once;
// a breath mark never goes to a note that was in `out` before.
void appendNormalizedImportedNotes(const QList<NoteEvent> &notes, ImportedNoteSource source,
                                   NoteList &out);

// The notes by reference, stably sorted by `less` (by start when not
// given): the passes over a large import sort pointers, and the notes stay
// where they are. Valid while the list is unchanged.
template <typename Less>
QList<const NoteEvent *> notesSortedByReference(const QList<NoteEvent> &notes, Less less)
{
    QList<const NoteEvent *> sorted;
    sorted.reserve(notes.size());
    for (const NoteEvent &note : notes)
        sorted.append(&note);
    stableSortRuns(sorted.begin(), sorted.end(),
                   [&](const NoteEvent *a, const NoteEvent *b) { return less(*a, *b); });
    return sorted;
}

inline QList<const NoteEvent *> notesSortedByReference(const QList<NoteEvent> &notes)
{
    return notesSortedByReference(
        notes, [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
}

// Mute flags for imported tracks from their (muted, solo) pairs: solo
// mutes the others, but an import never starts with every track silent.
QList<bool> importedMuteFlags(const QList<std::pair<bool, bool>> &mutedAndSolo);

// Whether a source track name is a placeholder ("Track 3", "Untitled",
// "vocal", ...) that should not name the imported track.
bool isGenericTrackName(const QString &name);

} // namespace orvel
