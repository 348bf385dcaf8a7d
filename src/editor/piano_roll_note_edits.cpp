// The editing model's note edits: copy, paste and split, the edits of the
// selected notes, single-note writes, merging and bulk lyrics. Each edit
// that changes the song is one undo step recorded before its first change.
#include "editor/piano_roll_view_model.h"

#include "base/checked_arithmetic.h"
#include "base/unicode_text.h"
#include "editor/notes/note_list_edits.h"
#include "lyrics/lyric_syllables.h"
#include "model/ticks.h"
#include "validation/validation_helpers.h"

namespace orvel {

namespace {

using Replacements = QList<std::pair<qsizetype, qsizetype>>; // (stored index, replacement index)

// A group edit of every note of a track (a drag of them all) hands them in
// the track's own order, as it read them: then one walk side by side pairs
// each with the stored note it replaces, with no look-up table of 12,500
// identifiers per drag move. Empty for any other list; the look-up by
// identifier takes over then (some notes, a note the track does not hold,
// another order, a repeated identifier).
Replacements replacementsInTrackOrder(const NoteList &stored, const QList<NoteEvent> &notes)
{
    if (notes.size() != stored.size())
        return {};
    Replacements found;
    found.reserve(notes.size());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it->id != notes.at(it.index()).id)
            return {};
        found.append({it.index(), it.index()});
    }
    return found;
}

Replacements replacementsById(const NoteList &stored, const QList<NoteEvent> &notes)
{
    QHash<QUuid, qsizetype> replacementOf;
    replacementOf.reserve(notes.size());
    for (qsizetype k = 0; k < notes.size(); ++k)
        replacementOf.insert(notes.at(k).id, k); // a repeated id: the last one wins
    Replacements found;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const auto hit = replacementOf.constFind(it->id);
        if (hit != replacementOf.cend())
            found.append({it.index(), hit.value()});
    }
    return found;
}

} // namespace

bool PianoRollViewModel::hasCurrentTrack() const
{
    return m_currentTrackIndex >= 0 && m_currentTrackIndex < m_document.tracks.size();
}

template <typename Edit> void PianoRollViewModel::editCurrentTrackNotes(Edit &&edit)
{
    if (!hasCurrentTrack())
        return;
    // The edit works on a plain list; storing it back keeps the chunks it
    // left alone shared with the undo history.
    MusicDocument edited = m_document;
    NoteList &stored = edited.tracks[m_currentTrackIndex].notes;
    QList<NoteEvent> notes = std::as_const(stored).toList();
    edit(notes);
    stored.replaceWith(notes);
    setDocument(std::move(edited));
}

// The first note of the current track under each selected identifier;
// identifiers of notes elsewhere are skipped.
template <typename Change> void PianoRollViewModel::changeSelectedNotes(Change &&change)
{
    if (!hasCurrentTrack())
        return;
    // Written note by note where a note changes: the chunks of the track
    // that hold no changed note stay shared with the undo history, and a
    // few selected notes cost a walk of the track, not a copy of it.
    //
    // The walk meets every selected note, so it hands the selection its
    // notes as they are after the edit: the views that ask for them while
    // the song's change is announced find them without a second walk.
    MusicDocument edited = m_document;
    NoteList &stored = edited.tracks[m_currentTrackIndex].notes;
    const NoteList &read = stored;
    QSet<QUuid> pending = m_selectedNoteIDs;
    QList<NoteEvent> found;
    found.reserve(m_selectedNoteIDs.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        const QUuid &id = read.at(i).id;
        if (!m_selectedNoteIDs.contains(id))
            continue;
        // A later note under an identifier already met is selected too,
        // and left as it is.
        if (!pending.remove(id)) {
            found.append(read.at(i));
            continue;
        }
        NoteEvent note = read.at(i);
        change(note);
        if (!(note == read.at(i)))
            stored[i] = note;
        found.append(std::move(note));
    }
    keepSelectedNotes({stored, m_selectedNoteIDs, std::move(found)});
    setDocument(std::move(edited));
}

// --- Copy, paste and splitting ------------------------------------------

void PianoRollViewModel::copySelectedNotes()
{
    QList<NoteEvent> copied = selectedNotes();
    if (copied.isEmpty())
        return;
    ValidationHelpers::sortNotesByTick(copied);
    setClipboard(std::move(copied));
}

void PianoRollViewModel::pasteAtPlayhead()
{
    if (!hasCurrentTrack())
        return;
    pushUndo(UndoEntry::editLabel());
    QList<NoteEvent> copies = NoteListEdits::pastedCopies(m_clipboard, m_playheadTick);
    QSet<QUuid> pasted;
    pasted.reserve(copies.size());
    for (const NoteEvent &note : std::as_const(copies))
        pasted.insert(note.id);
    // The copies join the track's notes by a merge, not a sort of all.
    MusicDocument edited = m_document;
    NoteList &notes = edited.tracks[m_currentTrackIndex].notes;
    notes = NoteListEdits::withNotesAdded(std::as_const(notes), std::move(copies));
    setDocument(std::move(edited));
    setSelectedNoteIDs(std::move(pasted));
    setIsDirty(true);
}

void PianoRollViewModel::splitNote(const NoteEvent &note, int64_t tick)
{
    if (!hasCurrentTrack())
        return;
    const NoteList &notes = m_document.tracks.at(m_currentTrackIndex).notes;
    const bool inTrack = std::any_of(notes.cbegin(), notes.cend(),
                                     [&](const NoteEvent &n) { return n.id == note.id; });
    const auto halves = NoteListEdits::splitHalves(note, tick);
    if (!inTrack || !halves)
        return;
    pushUndo(UndoEntry::editLabel());
    editCurrentTrackNotes([&](QList<NoteEvent> &edited) {
        edited.removeIf([&](const NoteEvent &n) { return n.id == note.id; });
        edited.append(halves->first);
        edited.append(halves->second);
        ValidationHelpers::sortNotesByTick(edited);
    });
    QSet<QUuid> selection = m_selectedNoteIDs;
    selection.remove(note.id);
    setSelectedNoteIDs(std::move(selection));
    setIsDirty(true);
}

// --- Edits of the selected notes ----------------------------------------

void PianoRollViewModel::deleteNotes(const QSet<QUuid> &noteIDs)
{
    if (noteIDs.isEmpty())
        return;
    pushUndo(UndoEntry::editLabel());
    editCurrentTrackNotes([&](QList<NoteEvent> &notes) {
        notes.removeIf([&](const NoteEvent &n) { return noteIDs.contains(n.id); });
    });
    setSelectedNoteIDs(m_selectedNoteIDs - noteIDs);
    setIsDirty(true);
}

void PianoRollViewModel::transposeSelectedNotes(int64_t semitones)
{
    pushUndo(UndoEntry::editLabel());
    changeSelectedNotes([&](NoteEvent &note) {
        note.pitch = std::clamp<int64_t>(saturatingAdd(note.pitch, semitones), 0, 127);
    });
    setIsDirty(true);
}

void PianoRollViewModel::setDurationOfSelectedNotes(int64_t ticks)
{
    // A length the song file and the exporters cannot carry is held at the ceiling.
    const int64_t duration = std::clamp<int64_t>(ticks, 1, tickCeiling);
    pushUndo(UndoEntry::editLabel());
    changeSelectedNotes([&](NoteEvent &note) { note.duration = duration; });
    setIsDirty(true);
}

void PianoRollViewModel::setVelocityOfSelectedNotes(int64_t velocity)
{
    const int64_t clamped = std::clamp<int64_t>(velocity, 1, 127);
    pushUndo(UndoEntry::editLabel());
    changeSelectedNotes([&](NoteEvent &note) { note.velocity = clamped; });
    setIsDirty(true);
}

void PianoRollViewModel::setSlurOfSelectedNotes(bool slur)
{
    pushUndo(UndoEntry::editLabel());
    changeSelectedNotes([&](NoteEvent &note) { note.slurToNext = slur; });
    setIsDirty(true);
}

void PianoRollViewModel::removeSlursFromSelectedNotes()
{
    setSlurOfSelectedNotes(false);
}

void PianoRollViewModel::toggleBreathOfSelectedNotes()
{
    if (m_selectedNoteIDs.isEmpty())
        return;
    pushUndo(UndoEntry::editLabel());
    // Identifiers that name no note of the current track count as notes
    // without a breath.
    QSet<QUuid> breathing;
    for (const NoteEvent &note : currentTrack().notes) {
        if (note.hasBreathAfter && m_selectedNoteIDs.contains(note.id))
            breathing.insert(note.id);
    }
    const bool breath = breathing != m_selectedNoteIDs;
    MusicDocument edited = m_document;
    for (MusicTrack &track : edited.tracks) {
        // Written through only where a note changes, so the rest stays shared.
        for (qsizetype i = 0; i < track.notes.size(); ++i) {
            if (m_selectedNoteIDs.contains(std::as_const(track.notes).at(i).id))
                track.notes[i].hasBreathAfter = breath;
        }
    }
    setDocument(std::move(edited));
    setIsDirty(true);
}

void PianoRollViewModel::setLyricOfSelectedNotes(const QString &typed)
{
    // What a song file cannot carry would be gone at the next open.
    const QString lyric = UnicodeText::withoutNonXMLScalars(typed);
    MusicTrack track = currentTrack();
    const QString wanted = lyric.normalized(QString::NormalizationForm_C);
    const bool differs =
        std::any_of(track.notes.cbegin(), track.notes.cend(), [&](const NoteEvent &note) {
            return m_selectedNoteIDs.contains(note.id) &&
                   note.lyric.normalized(QString::NormalizationForm_C) != wanted;
        });
    if (!differs)
        return;
    pushUndo(UndoEntry::editLabel());
    for (qsizetype i = 0; i < track.notes.size(); ++i) {
        if (m_selectedNoteIDs.contains(std::as_const(track.notes).at(i).id))
            track.notes[i].lyric = lyric;
    }
    setCurrentTrack(track);
}

void PianoRollViewModel::addNote(const NoteEvent &note)
{
    if (!hasCurrentTrack())
        return;
    pushUndo(UndoEntry::editLabel());
    editCurrentTrackNotes([&](QList<NoteEvent> &notes) {
        notes.append(note);
        ValidationHelpers::sortNotesByTick(notes);
    });
    setIsDirty(true);
}

void PianoRollViewModel::updateNote(const NoteEvent &note, qsizetype trackIndex)
{
    if (trackIndex < 0 || trackIndex >= m_document.tracks.size())
        return;
    const NoteList &notes = m_document.tracks.at(trackIndex).notes;
    const auto found = std::find_if(notes.cbegin(), notes.cend(),
                                    [&](const NoteEvent &n) { return n.id == note.id; });
    if (found == notes.cend())
        return;
    const qsizetype index = found - notes.cbegin();
    MusicDocument edited = m_document;
    NoteList &editedNotes = edited.tracks[trackIndex].notes;
    editedNotes[index] = note;
    NoteListEdits::restoreOrderAround(editedNotes, index);
    setDocument(std::move(edited));
    setIsDirty(true);
}

void PianoRollViewModel::updateNotes(qsizetype trackIndex, const QList<NoteEvent> &notes)
{
    if (trackIndex < 0 || trackIndex >= m_document.tracks.size() || notes.isEmpty())
        return;
    const NoteList &stored = m_document.tracks.at(trackIndex).notes;
    QList<std::pair<qsizetype, qsizetype>> found = replacementsInTrackOrder(stored, notes);
    if (found.isEmpty())
        found = replacementsById(stored, notes);
    if (found.isEmpty())
        return;
    MusicDocument edited = m_document;
    NoteList &editedNotes = edited.tracks[trackIndex].notes;
    const NoteList before = stored;
    // Whether every note moves by one offset in time, its length and its
    // place kept (the move of a whole track's notes): told while writing.
    bool shifted = found.size() == stored.size();
    const int64_t shift = shifted ? notes.at(found.constFirst().second).tick - stored.at(0).tick : 0;
    int64_t previousTick = kInt64Min;
    for (const auto &[index, replacement] : found) {
        const NoteEvent &note = notes.at(replacement);
        if (shifted) {
            const NoteEvent &was = std::as_const(editedNotes).at(index);
            shifted = index == replacement && note.duration == was.duration && note.tick - was.tick == shift
                      && note.endTick() - was.endTick() == shift && note.tick >= previousTick;
            previousTick = note.tick;
        }
        editedNotes[index] = note;
    }
    ValidationHelpers::sortNotesByTick(editedNotes);
    // Each note was replaced by one under its own identifier.
    if (m_wholeTrackSelected.notes.isSharedWith(before))
        m_wholeTrackSelected.notes = editedNotes;
    // Known before the song is written, for whoever looks its notes up on
    // the notification; the lists it holds share the song's chunks and so
    // keep them from being changed in place.
    if (shifted) {
        const bool goesOn = !m_noteShifts.isEmpty() && m_noteShifts.constLast().to.isSharedWith(before);
        const NoteShift run = goesOn ? NoteShift{m_noteShifts.constLast().from, editedNotes,
                                                 m_noteShifts.constLast().ticks + shift}
                                     : NoteShift{before, editedNotes, shift};
        m_noteShifts = {NoteShift{before, editedNotes, shift}};
        if (goesOn)
            m_noteShifts.append(run);
    }
    setDocument(std::move(edited));
    setIsDirty(true);
}

void PianoRollViewModel::mergeSelectedNotes()
{
    const QList<NoteEvent> selected = selectedNotes();
    if (selected.size() < 2)
        return;
    pushUndo(UndoEntry::editLabel());
    QSet<QUuid> absorbed;
    editCurrentTrackNotes([&](QList<NoteEvent> &notes) {
        absorbed = NoteListEdits::mergeSelected(notes, m_selectedNoteIDs, m_document.ppq);
    });
    if (!absorbed.isEmpty())
        setSelectedNoteIDs(m_selectedNoteIDs - absorbed);
    setIsDirty(true);
}

void PianoRollViewModel::applyBulkLyrics(const QString &text)
{
    pushUndo(UndoEntry::editLabel());
    const QStringList morae =
        LyricSyllables::splitIntoMorae(UnicodeText::withoutNonXMLScalars(text));
    if (!morae.isEmpty()) {
        editCurrentTrackNotes([&](QList<NoteEvent> &notes) {
            const qsizetype count = std::min(morae.size(), notes.size());
            for (qsizetype k = 0; k < count; ++k)
                notes[k].lyric = morae[k];
        });
    }
    setIsDirty(true);
}

} // namespace orvel
