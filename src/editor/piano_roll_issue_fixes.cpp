// The editing model's live issues and how a chosen fix reaches the song:
// one undo step per fix (or per bulk fix), a conversion-log row for every
// change, and the import notice behind a fixed issue retired.
#include "editor/piano_roll_view_model.h"

#include "base/app_language.h"
#include "editor/live_check/live_validation_worker.h"
#include "editor/live_check/note_fix_applier.h"
#include "editor/live_check/note_issue_marks.h"
#include "model/song_file.h"
#include "model/song_import_notices.h"
#include "validation/document_applier.h"
#include "validation/score_check.h"
#include "validation/voice_range.h"

#include <algorithm>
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

PianoRollViewModel::CheckStamp PianoRollViewModel::currentCheckStamp() const
{
    return {m_validationRevision, voiceRangesNow(), AppLanguage::shared().resolved()};
}

const ScoreCheck::VoiceRanges &PianoRollViewModel::voiceRangesNow() const
{
    const uint64_t generation = VoiceRange::generation();
    const QList<MusicTrack> &tracks = m_document.tracks;
    const auto sameVoices = [&](const QStringList &voices) {
        return voices.size() == tracks.size() &&
               std::equal(voices.cbegin(), voices.cend(), tracks.cbegin(),
                          [](const QString &voice, const MusicTrack &track) { return voice == track.characterName; });
    };
    if (!m_keptVoiceRanges || m_keptVoiceRanges->generation != generation || !sameVoices(m_keptVoiceRanges->voices)) {
        KeptVoiceRanges kept;
        kept.voices.reserve(tracks.size());
        for (const MusicTrack &track : tracks)
            kept.voices.append(track.characterName);
        kept.ranges = ScoreCheck::voiceRangesOf(m_document);
        kept.generation = generation;
        m_keptVoiceRanges = std::move(kept);
    }
    return m_keptVoiceRanges->ranges;
}

bool PianoRollViewModel::liveIssuesAreCurrent() const
{
    // Issues put in without a check (there is none before the first) are
    // taken as they are.
    if (!m_shownCheck)
        return true;
    return m_shownCheck->revision == m_validationRevision &&
           m_shownCheck->language == AppLanguage::shared().resolved() &&
           m_shownCheck->voiceRanges == voiceRangesNow();
}

const std::vector<int> *PianoRollViewModel::liveIssuePositionsIn(const QList<ValidationIssue> &before) const
{
    // Both lists are alive, so the same items in the same place are the
    // same list.
    if (!m_issuesComparedWith || m_positionsInCompared->size() != static_cast<size_t>(m_liveIssues.size()) ||
        m_issuesComparedWith->size() != before.size() || m_issuesComparedWith->constData() != before.constData())
        return nullptr;
    return m_positionsInCompared;
}

uint64_t PianoRollViewModel::liveChecksRun() const
{
    return m_liveChecker ? m_liveChecker->checksRun() : 0;
}

bool PianoRollViewModel::backgroundCheckOutstanding() const
{
    return m_liveChecker && m_liveChecker->isOutstanding();
}

LiveValidationWorker &PianoRollViewModel::liveChecker()
{
    if (!m_liveChecker) {
        m_liveChecker = std::make_unique<LiveValidationWorker>();
        connect(m_liveChecker.get(), &LiveValidationWorker::finished, this,
                &PianoRollViewModel::takeBackgroundCheck);
    }
    return *m_liveChecker;
}

void PianoRollViewModel::refreshNoteIssues()
{
    const CheckStamp stamp = currentCheckStamp();
    if (m_shownCheck == stamp) {
        restoreCheckedIssues();
        return;
    }
    LiveValidationWorker &checker = liveChecker();
    if (m_pendingCheck && m_pendingCheck->stamp == stamp) {
        const uint64_t ticket = m_pendingCheck->ticket;
        m_pendingCheck.reset();
        if (std::optional<LiveValidationWorker::Result> result = checker.waitFor(ticket)) {
            applyCheck(std::move(*result), stamp);
            return;
        }
    }
    const uint64_t ticket = ++m_lastTicket;
    applyCheck(checker.runHere({ticket, m_document, m_currentTrackIndex, stamp.voiceRanges, stamp.language,
                                m_checkedIssues, m_checkedMarks}),
               stamp);
}

void PianoRollViewModel::requestIssueRefresh()
{
    const CheckStamp stamp = currentCheckStamp();
    if (m_shownCheck == stamp) {
        restoreCheckedIssues();
        return;
    }
    if (m_pendingCheck && m_pendingCheck->stamp == stamp)
        return;
    const int64_t notes = m_document.noteCount();
    if (notes <= kForegroundCheckNotes) {
        refreshNoteIssues();
        return;
    }
    m_pendingCheck = PendingCheck{++m_lastTicket, stamp};
    liveChecker().runInBackground({m_pendingCheck->ticket, m_document, m_currentTrackIndex, stamp.voiceRanges,
                                   stamp.language, m_checkedIssues, m_checkedMarks});
}

void PianoRollViewModel::takeBackgroundCheck()
{
    std::optional<LiveValidationWorker::Result> result = liveChecker().takeFinished();
    if (!result)
        return;
    // The stamp a background check was asked with is the pending one when
    // it is the latest asked for; an older one is of some earlier song and
    // is shown as not current.
    const bool latest = m_pendingCheck && m_pendingCheck->ticket == result->ticket;
    const CheckStamp stamp = latest ? m_pendingCheck->stamp : CheckStamp{};
    if (latest)
        m_pendingCheck.reset();
    // A result older than what is shown (a check here overtook it) is dropped.
    if (result->ticket < m_shownTicket) {
        m_liveChecker->discard(std::move(*result));
        return;
    }
    applyCheck(std::move(*result), stamp);
}

template <typename Result>
void PianoRollViewModel::applyCheck(Result result, const CheckStamp &stamp)
{
    // The worker compared its result with what was shown when it was asked;
    // when that is still what is shown, its answer spares comparing long
    // lists here.
    QList<ValidationIssue> oldIssues = m_liveIssues;
    NoteIssueMap oldMarks = m_noteIssues;
    // Said before the issues arrive, while the list is still the short one
    // a new song starts with, so that the summary is renewed once over the
    // new issues.
    setNewSongUnchecked(false);
    m_issuesComparedWith = &result.comparedIssues;
    m_positionsInCompared = &result.comparedPositions;
    if (!m_liveIssues.isSharedWith(result.shownIssues))
        setLiveIssues(std::move(result.issues));
    else if (result.issuesDiffer)
        observedWrite<WriteRule::EveryWrite>(*this, Property::liveIssues, m_liveIssues, std::move(result.issues));
    m_issuesComparedWith = nullptr;
    m_positionsInCompared = nullptr;
    setLiveValidationRan(true);
    if (!m_noteIssues.isSharedWith(result.shownMarks))
        setNoteIssues(std::move(result.marks));
    else if (result.marksDiffer)
        observedWrite<WriteRule::EveryWrite>(*this, Property::noteIssues, m_noteIssues, std::move(result.marks));
    m_checkedIssues = m_liveIssues;
    m_checkedMarks = m_noteIssues;
    m_shownCheck = stamp;
    m_shownTicket = result.ticket;
    // What was shown before goes to the background thread to be freed.
    if (m_liveChecker) {
        result.issues = std::move(oldIssues);
        result.marks = std::move(oldMarks);
        m_liveChecker->discard(std::move(result));
    }
    Q_EMIT liveIssuesChecked();
}

void PianoRollViewModel::restoreCheckedIssues()
{
    setNewSongUnchecked(false);
    setLiveIssues(m_checkedIssues);
    setLiveValidationRan(true);
    setNoteIssues(m_checkedMarks);
    Q_EMIT liveIssuesChecked();
}

void PianoRollViewModel::forgetLiveIssues()
{
    // A check of the song before that is still under way, or whose result
    // has not been taken yet, counts as older than what is shown now and is
    // dropped when it lands.
    m_pendingCheck.reset();
    m_shownTicket = ++m_lastTicket;
    m_shownCheck.reset();
    // A long list takes milliseconds to free; the background thread, when
    // there is one, frees what was shown and what was checked.
    LiveValidationWorker::Result old;
    old.issues = std::exchange(m_checkedIssues, {});
    old.marks = std::exchange(m_checkedMarks, {});
    old.shownIssues = m_liveIssues;
    old.shownMarks = m_noteIssues;
    setLiveIssues({});
    setNoteIssues({});
    setNewSongUnchecked(true);
    if (m_liveChecker)
        m_liveChecker->discard(std::move(old));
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
    // Refused whole by the applier; no undo step and no change of the song.
    if (DocumentApplier::exceedsTrackLimit(m_document, suggestion.action))
        return;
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
    // A fix offered before the song reached its track limit (a list not yet
    // checked again) changes nothing, and the notice behind it stays.
    if (DocumentApplier::exceedsTrackLimit(m_document, suggestion.action))
        return;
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
