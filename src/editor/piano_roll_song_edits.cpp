// The editing model's edits of the song's time: tempo, time-signature and
// key-signature events, the song settings' tempo and key, and inserting and
// deleting time.
#include "editor/piano_roll_view_model.h"

#include "editor/rulers/song_event_edits.h"
#include "model/time_edit.h"

namespace orvel {

// Common path for the edits here and for the track edits. The change runs on a copy of the
// document, which then replaces the current one in a single setDocument call. Without a label no
// undo step is recorded, so such a caller must record its own beforehand. It does not check
// whether the change altered anything: the step is recorded and the song marked as changed either
// way.
void PianoRollViewModel::editSong(const std::optional<QString> &undoLabel,
                                  const std::function<void(MusicDocument &)> &change)
{
    // Has to come before setDocument, so that the step is taken while the model still holds the
    // song as it was.
    if (undoLabel)
        pushUndo(*undoLabel);
    MusicDocument edited = m_document;
    change(edited);
    setDocument(std::move(edited));
    setIsDirty(true);
}

void PianoRollViewModel::setTempo(int64_t tick, double bpm)
{
    // The tempo is sanitised before the lambda captures it, so the raw argument never reaches the
    // tempo map.
    const TempoEvent event{tick, SongEventEdits::sanitizedBpm(bpm)};
    editSong(UndoEntry::editLabel(),
             [&](MusicDocument &song) { SongEventEdits::replaceAt(song.tempoMap, event); });
}

void PianoRollViewModel::setTimeSignature(int64_t tick, int64_t numerator, int64_t denominator)
{
    const TimeSignatureEvent event = TimeSignatureEvent{tick, numerator, denominator}.sanitized();
    editSong(UndoEntry::editLabel(),
             [&](MusicDocument &song) { SongEventEdits::replaceAt(song.timeSignatures, event); });
}

void PianoRollViewModel::setKeySignature(int64_t tick, int64_t fifths)
{
    editSong(UndoEntry::editLabel(), [&](MusicDocument &song) {
        SongEventEdits::replaceAt(song.keySignatures, KeySignatureEvent{tick, fifths});
    });
}

// The events at the start of the song can be edited but not removed (no
// caller asks to remove the opening tempo either).
void PianoRollViewModel::removeTempo(int64_t tick)
{
    // Tick 0 returns without an undo step and without marking the song as changed.
    if (tick != 0)
        editSong(UndoEntry::editLabel(),
                 [&](MusicDocument &song) { SongEventEdits::removeAt(song.tempoMap, tick); });
}

void PianoRollViewModel::removeTimeSignature(int64_t tick)
{
    if (tick != 0)
        editSong(UndoEntry::editLabel(),
                 [&](MusicDocument &song) { SongEventEdits::removeAt(song.timeSignatures, tick); });
}

void PianoRollViewModel::removeKeySignature(int64_t tick)
{
    if (tick != 0)
        editSong(UndoEntry::editLabel(),
                 [&](MusicDocument &song) { SongEventEdits::removeAt(song.keySignatures, tick); });
}

// Brackets a run of setting changes, such as one drag. Nothing is recorded here; the first change
// that alters the song pushes the shared step, so a gesture that alters nothing leaves no step
// behind.
void PianoRollViewModel::beginSongSettingsGesture()
{
    m_songGestureOpen = true;
    m_songGestureRecorded = false;
}

void PianoRollViewModel::endSongSettingsGesture()
{
    m_songGestureOpen = false;
    m_songGestureRecorded = false;
}

// A tempo or key change of the song settings is its own undo step, so that
// undoing a later edit never takes it back silently; a gesture shares one.
void PianoRollViewModel::recordSongSettingUndo()
{
    // Skips the push only while the gesture's own step still stands. If m_historyRestores has
    // moved since that step, the history was restored in mid-gesture and the next change needs a
    // new step. Three tempo changes in one gesture therefore give one step, or two if an undo
    // falls between them.
    if (m_songGestureOpen && m_songGestureRecorded && m_songGestureRecordedAt == m_historyRestores)
        return;
    pushUndo(UndoEntry::editLabel());
    // Outside a gesture this stays false, so each later change pushes a step of its own.
    m_songGestureRecorded = m_songGestureOpen;
    m_songGestureRecordedAt = m_historyRestores;
}

void PianoRollViewModel::setSongTempo(double bpm)
{
    // Worked out on a copy, so that m_document is still the old song when the undo step is
    // recorded, and a change that turns out to do nothing costs no step.
    MusicDocument edited = m_document;
    if (SongEventEdits::setOpeningTempo(edited.tempoMap, SongEventEdits::sanitizedBpm(bpm))) {
        recordSongSettingUndo();
        setDocument(std::move(edited));
    }
    setIsDirty(true);
}

void PianoRollViewModel::setSongKeySignature(int64_t fifths)
{
    MusicDocument edited = m_document;
    if (SongEventEdits::setFirstKey(edited.keySignatures, fifths)) {
        recordSongSettingUndo();
        setDocument(std::move(edited));
    }
    setIsDirty(true);
}

void PianoRollViewModel::setScaleAssistFromKeySignature()
{
    // Only the first key signature counts, wherever the playhead is. A song without one is read as
    // 0 fifths, which is C major.
    const int64_t fifths =
        m_document.keySignatures.isEmpty() ? 0 : m_document.keySignatures.first().fifths;
    const std::optional<int64_t> root = SongEventEdits::majorRootPitchClass(fifths);
    if (!root)
        return;
    ScaleAssist assist = m_scaleAssist;
    assist.rootPitch = *root;
    setScaleAssist(assist);
    assist.scaleType = ScaleType::Major;
    setScaleAssist(assist);
    // An assist that is off is switched to display, so that the new scale shows; any other mode is
    // kept.
    if (assist.mode == ScaleAssistMode::Off) {
        assist.mode = ScaleAssistMode::Display;
        setScaleAssist(assist);
    }
}

// --- Inserting and deleting time ----------------------------------------

void PianoRollViewModel::insertTime(int64_t tick, int64_t length)
{
    const std::optional<TimeEdit> edit = TimeEdit::insertion(tick, length);
    if (!edit)
        return;
    editSong(QStringLiteral("時間を挿入"), [&](MusicDocument &song) { edit->apply(song); });
    // The loop bounds are fields of the model and not of the song, so the edit's apply does not
    // reach them. They are moved by the same edit to stay on the music they enclosed.
    setLoopStartTick(edit->movedPosition(m_loopStartTick));
    setLoopEndTick(edit->movedPosition(m_loopEndTick));
}

void PianoRollViewModel::deleteTime(int64_t tick, int64_t length)
{
    const std::optional<TimeEdit> edit = TimeEdit::deletion(tick, length);
    if (!edit)
        return;
    editSong(QStringLiteral("時間を削除"), [&](MusicDocument &song) { edit->apply(song); });
    setLoopStartTick(edit->movedPosition(m_loopStartTick));
    setLoopEndTick(edit->movedPosition(m_loopEndTick));
    // Deleting the time that holds the loop can bring both bounds to the same tick. A loop without
    // length is switched off.
    if (m_loopStartTick >= m_loopEndTick)
        setLoopEnabled(false);
}

} // namespace orvel
