#include "editor/notes/lyric_edit_session.h"

#include "base/unicode_text.h"
#include "editor/piano_roll_view_model.h"

#include <algorithm>

namespace orvel {

bool LyricEditSession::apply(PianoRollViewModel &model, const QString &typed)
{
    // What a song file cannot carry would be gone at the next open.
    const QString text = UnicodeText::withoutNonXMLScalars(typed);
    // Looked up in the track shown now: after a switch to another track the
    // popover edits nothing.
    const MusicTrack track = model.currentTrack();
    const auto found = std::find_if(track.notes.cbegin(), track.notes.cend(),
                                    [&](const NoteEvent &note) { return note.id == m_noteID; });
    if (found == track.notes.cend() || found->lyric == text)
        return false;
    if (m_undoRecordedAt != model.historyRestores()) {
        model.pushUndo(QStringLiteral("編集"));
        m_undoRecordedAt = model.historyRestores();
    }
    NoteEvent edited = *found;
    edited.lyric = text;
    model.updateNote(edited, model.currentTrackIndex());
    return true;
}

} // namespace orvel
