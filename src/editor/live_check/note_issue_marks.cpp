/*
 * Builds the map from note ID to mark in two passes over the same issue list. The first pass
 * handles issues that carry a note ID, the second those that carry a notice ID. The second must
 * come after the first, because it leaves alone each note that already has a mark. The two
 * category functions decide which mark applies, or that none does.
 */
#include "editor/live_check/note_issue_marks.h"

#include <QSet>

namespace orvel {

namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;

bool isLyricCategory(Category category)
{
    return category == Category::emptyLyric || category == Category::invalidLyricChars ||
           category == Category::utauResidue;
}

} // namespace

std::optional<NoteIssue> NoteIssueMarks::markOfNoteIssue(Category category)
{
    if (isLyricCategory(category))
        return NoteIssue::EmptyLyric;
    if (category == Category::noteOverlap)
        return NoteIssue::Overlap;
    if (category == Category::outOfRange)
        return NoteIssue::OutOfRange;
    return std::nullopt;
}

// Wider than markOfNoteIssue: chords and polyphony count as overlap here, and a category without a
// case of its own still gets a mark. For such a category an error gives UnreadableLyric and a
// milder severity OutOfRange, while a mild importNotice gives Notice.
std::optional<NoteIssue> NoteIssueMarks::markOfNotice(Category category, Severity severity)
{
    if (severity == Severity::info)
        return std::nullopt;
    if (isLyricCategory(category))
        return NoteIssue::EmptyLyric;
    if (category == Category::noteOverlap || category == Category::chordAtSameTick ||
        category == Category::polyphony)
        return NoteIssue::Overlap;
    if (category == Category::outOfRange)
        return NoteIssue::OutOfRange;
    const bool error = severity == Severity::error;
    if (category == Category::importNotice)
        return error ? NoteIssue::UnreadableLyric : NoteIssue::Notice;
    return error ? NoteIssue::UnreadableLyric : NoteIssue::OutOfRange;
}

QHash<QUuid, NoteIssue> NoteIssueMarks::build(const QList<ValidationIssue> &issues,
                                              const MusicDocument &song)
{
    QHash<QUuid, NoteIssue> marks;
    // An issue about a note marks it even when the note is gone since.
    for (const ValidationIssue &issue : issues) {
        if (!issue.noteID)
            continue;
        if (const auto mark = markOfNoteIssue(issue.category))
            marks.insert(*issue.noteID, *mark);
    }

    // A notice can point at notes deleted since, so its targets are checked against the IDs now in
    // the song.
    QSet<QUuid> present;
    for (const MusicTrack &track : song.tracks) {
        for (const NoteEvent &note : track.notes)
            present.insert(note.id);
    }
    for (const ValidationIssue &issue : issues) {
        if (!issue.noticeID)
            continue;
        const auto mark = markOfNotice(issue.category, issue.severity);
        if (!mark)
            continue;
        QList<QUuid> targets;
        for (const ValidationIssue::JumpPlace &place : issue.jumpPlaces) {
            if (place.noteID)
                targets.append(*place.noteID);
        }
        // The jump target may repeat one of the places; the second time it is already marked and
        // gets skipped.
        if (issue.jumpNoteID)
            targets.append(*issue.jumpNoteID);
        for (const QUuid &target : std::as_const(targets)) {
            if (present.contains(target) && !marks.contains(target))
                marks.insert(target, *mark);
        }
    }
    return marks;
}

} // namespace orvel
