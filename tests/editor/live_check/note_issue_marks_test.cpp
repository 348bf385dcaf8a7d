// Which mark a note carries for the issues of a live check.
#include "editor/live_check/note_issue_marks.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;

// An issue tied to one note through noteID and without a noticeID, which is the counterpart of
// what notice() builds.
ValidationIssue noteIssue(const QUuid &note, Category category)
{
    ValidationIssue issue;
    issue.noteID = note;
    issue.category = category;
    issue.severity = Severity::warning;
    return issue;
}

// Leaves noteID unset: such an issue reaches its notes through its jump places and the optional
// jump note. A place may carry no note id, and all places sit at tick 0 because the tests look at
// marks by id.
ValidationIssue notice(Category category, Severity severity, QList<std::optional<QUuid>> places,
                       std::optional<QUuid> jump = std::nullopt)
{
    ValidationIssue issue;
    issue.noticeID = QUuid::createUuid();
    issue.category = category;
    issue.severity = severity;
    for (const auto &id : places)
        issue.jumpPlaces.append({0, id});
    issue.jumpNoteID = jump;
    return issue;
}

class NoteIssueMarksTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Relies on a default-constructed MusicDocument already having a first track; indexing
        // tracks[0] would be out of bounds otherwise.
        song.tracks[0].notes = {NoteEvent(0, 480, 60), NoteEvent(480, 480, 62),
                                NoteEvent(960, 480, 64)};
        a = song.tracks[0].notes[0].id;
        b = song.tracks[0].notes[1].id;
        c = song.tracks[0].notes[2].id;
    }
    MusicDocument song;
    QUuid a, b, c;
};

TEST_F(NoteIssueMarksTest, NoticeMarksFollowCategoryAndSeverity)
{
    struct Case {
        Category category;
        Severity severity;
        std::optional<NoteIssue> mark;
    };
    // Category and severity decide together: an import notice goes from no mark through Notice to
    // UnreadableLyric as it gets more severe, and a tempo issue goes from OutOfRange to
    // UnreadableLyric.
    const Case cases[] = {
        {Category::importNotice, Severity::info, std::nullopt},
        {Category::importNotice, Severity::warning, NoteIssue::Notice},
        {Category::importNotice, Severity::error, NoteIssue::UnreadableLyric},
        {Category::tempoIssue, Severity::warning, NoteIssue::OutOfRange},
        {Category::tempoIssue, Severity::error, NoteIssue::UnreadableLyric},
        {Category::utauResidue, Severity::error, NoteIssue::EmptyLyric},
        {Category::polyphony, Severity::warning, NoteIssue::Overlap},
        {Category::chordAtSameTick, Severity::error, NoteIssue::Overlap},
        {Category::outOfRange, Severity::error, NoteIssue::OutOfRange},
    };
    for (const Case &k : cases) {
        const auto marks = NoteIssueMarks::build({notice(k.category, k.severity, {a})}, song);
        // Presence is tested before the value is read, because value() on a missing key returns a
        // default-constructed NoteIssue, which would hide the difference between no mark and a
        // real one.
        EXPECT_EQ(marks.contains(a) ? std::optional(marks.value(a)) : std::nullopt, k.mark)
            << ValidationIssue::rawValue(k.category).toStdString();
    }
}

TEST_F(NoteIssueMarksTest, LaterNoteIssueWinsAndMarksEvenMissingNotes)
{
    const QUuid gone = QUuid::createUuid();
    // Two issues name the same note, and the order of the list settles it: emptyLyric comes after
    // noteOverlap and replaces its mark. The id that is not in the song is marked all the same,
    // unlike the deleted note of a notice in the next test.
    const auto marks = NoteIssueMarks::build(
        {noteIssue(a, Category::noteOverlap), noteIssue(a, Category::emptyLyric),
         noteIssue(gone, Category::outOfRange), noteIssue(b, Category::tempoIssue)},
        song);
    EXPECT_EQ(marks.value(a), NoteIssue::EmptyLyric);
    EXPECT_EQ(marks.value(gone), NoteIssue::OutOfRange);
    EXPECT_FALSE(marks.contains(b)); // a category that draws nothing on the note
}

TEST_F(NoteIssueMarksTest, NoticesNeverOverwriteAndSkipDeletedNotes)
{
    const QUuid deleted = QUuid::createUuid();
    // Order matters in this list. The first notice finds a already marked, skips the deleted note
    // and the place without an id, and marks b. The second, though an error, leaves b as it is and
    // marks c, which it names only as its jump note.
    const auto marks = NoteIssueMarks::build(
        {
            noteIssue(a, Category::outOfRange),
            notice(Category::importNotice, Severity::warning, {a, deleted, std::nullopt, b}),
            notice(Category::importNotice, Severity::error, {b}, c),
        },
        song);
    EXPECT_EQ(marks.value(a), NoteIssue::OutOfRange); // the note's own issue wins
    EXPECT_EQ(marks.value(b), NoteIssue::Notice);     // the first notice wins
    EXPECT_EQ(marks.value(c), NoteIssue::UnreadableLyric);
    EXPECT_FALSE(marks.contains(deleted));
    EXPECT_TRUE(NoteIssueMarks::build({}, song).isEmpty());
}

} // namespace
} // namespace orvel
