// The editing model's live issues and how a chosen fix reaches the song:
// one undo step per fix (or per bulk fix), a conversion-log row for every
// change, and the import notice behind a fixed issue retired.
#include "editor/piano_roll_view_model.h"

#include "editor/note_fix_applier.h"
#include "editor/note_issue_marks.h"
#include "model/song_file.h"
#include "model/song_import_notices.h"

#include <utility>

namespace orvel {

namespace {

// The song as its file would hold it; none when it cannot be written.
std::optional<QByteArray> storedForm(const MusicDocument &song)
{
    SongFileWriteResult written = SongFile::write(song);
    if (!written.ok())
        return std::nullopt;
    return std::move(written.bytes);
}

} // namespace

void PianoRollViewModel::refreshNoteIssues()
{
    setLiveIssues(ValidationIssue::validate(m_document, m_currentTrackIndex, false));
    setLiveValidationRan(true);
    setNoteIssues(NoteIssueMarks::build(m_liveIssues, m_document));
}

void PianoRollViewModel::appendToConversionLog(const QList<ConversionLogEntry> &rows)
{
    if (rows.isEmpty())
        return;
    setConversionLog(m_conversionLog + rows);
}

bool PianoRollViewModel::fixAllIssues(const QList<IssueFix> &fixes, const QString &label)
{
    if (!fixes.isEmpty()) {
        openUndoGroup(label);
        for (const IssueFix &fix : fixes)
            applySuggestionActions(fix.first, fix.second);
        closeUndoGroup();
    }
    refreshNoteIssues();
    return true;
}

void PianoRollViewModel::applySuggestionActions(const QUuid &noteID,
                                                const ValidationIssue::Suggestion &suggestion)
{
    switch (suggestion.action.kind()) {
    case SuggestionAction::Kind::keepAsIs:
        return;
    case SuggestionAction::Kind::selectTrack:
        selectTrack(suggestion.action.as<SuggestionAction::SelectTrack>()->trackID);
        return;
    default:
        break;
    }
    pushUndo(UndoEntry::editLabel());
    MusicDocument edited = m_document;
    NoteFixApplier::Outcome outcome = NoteFixApplier::applyForNote(edited, noteID, suggestion);
    if (!outcome.rows.isEmpty()) {
        // A fix that moves notes to a track of their own leaves the view
        // where the user was looking.
        const bool keepZoom = std::exchange(m_keepZoomThroughTrackChanges, true);
        setDocument(std::move(edited));
        m_keepZoomThroughTrackChanges = keepZoom;
        appendToConversionLog(outcome.rows);
    }
    if (outcome.marksDirty)
        setIsDirty(true);
}

void PianoRollViewModel::applyIssueSuggestion(const ValidationIssue &issue,
                                              const ValidationIssue::Suggestion &suggestion)
{
    if (issue.noteID) {
        applySuggestionActions(*issue.noteID, suggestion);
    } else if (suggestion.action.kind() != SuggestionAction::Kind::keepAsIs) {
        pushUndo(UndoEntry::editLabel());
        MusicDocument edited = m_document;
        const QList<ConversionLogEntry> rows = NoteFixApplier::applyWithoutNote(edited, suggestion);
        if (!rows.isEmpty()) {
            const bool keepZoom = std::exchange(m_keepZoomThroughTrackChanges, true);
            setDocument(std::move(edited));
            m_keepZoomThroughTrackChanges = keepZoom;
            appendToConversionLog(rows);
        }
        setIsDirty(true);
    }
    // Inside the fix's undo step (none of its own): undoing the fix brings
    // the notice back with the song it was about.
    if (issue.noticeID) {
        MusicDocument edited = m_document;
        const qsizetype before = edited.importNotices.size();
        removeImportNotice(edited, *issue.noticeID);
        if (edited.importNotices.size() != before)
            setDocument(std::move(edited));
    }
}

bool PianoRollViewModel::applySuggestionFromCommand(const ValidationIssue::Suggestion &suggestion,
                                                    const ValidationIssue &issue,
                                                    const QString &label)
{
    const std::optional<QByteArray> before = storedForm(m_document);
    // The import report is not part of the stored form, yet retiring a
    // notice is a change the user must be able to undo.
    const QList<ImportNotice> noticesBefore = m_document.importNotices;
    const QList<UndoEntry> undoBefore = m_undoStack;
    const QList<UndoEntry> redoBefore = m_redoStack;
    const bool dirtyBefore = m_isDirty;

    openUndoGroup(label);
    if (const auto *select = suggestion.action.as<SuggestionAction::SelectTrack>())
        selectTrack(select->trackID);
    else
        applyIssueSuggestion(issue, suggestion);
    refreshNoteIssues();
    closeUndoGroup();

    const std::optional<QByteArray> after = before ? storedForm(m_document) : std::nullopt;
    if (before && after && *before == *after && m_document.importNotices == noticesBefore) {
        setUndoStack(undoBefore);
        setRedoStack(redoBefore);
        setIsDirty(dirtyBefore);
        return false;
    }
    return true;
}

} // namespace orvel
