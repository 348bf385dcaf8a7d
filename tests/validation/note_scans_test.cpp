/*
 * Checks the helpers that turn lists of notes and issues into lengths, end ticks, message texts,
 * indexes and shorter lists. The tests build their data in memory, call a static function and
 * compare what it returns, so no state passes from one test to the next. Much of the input is
 * extreme on purpose, such as a tempo of 0 or a tick at the end of the number range, and must
 * still give a defined result. For the issue lists, the message carries the track number, which
 * lets the survivors and their order be read back.
 */
#include "validation/note_scans.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

#include <limits>

using orvel::NoteEvent;
using orvel::NoteScans;
using orvel::TempoEvent;
using orvel::ValidationIssue;
using orvel::test::u;

namespace {

// Assigning the fields one by one puts extreme ticks and durations straight into the note. The
// search test also relies on every note made here having an id of its own.
NoteEvent scanNote(int64_t tick, int64_t duration, int64_t pitch = 60, const char *lyric = "")
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.lyric = u(lyric);
    return n;
}

} // namespace

// At 480 ticks to the beat, an empty tempo map counts as 120 bpm, so 480 ticks last 500 ms. A note
// across a tempo change is summed by parts: 480 ticks at 120 bpm and 480 at 60 give 500 + 1000 =
// 1500.
TEST(NoteScansTest, DurationsInMillisecondsFollowTheTempoMap)
{
    struct Case {
        QList<TempoEvent> tempos;
        NoteEvent note;
        int64_t milliseconds;
    };
    const Case cases[] = {
        {{}, scanNote(0, 480), 500},
        {{{0, 60.0}}, scanNote(0, 480), 1000},
        {{{960, 60.0}}, scanNote(0, 480), 1000},          // the first tempo applies before it
        {{{0, 120.0}, {480, 60.0}}, scanNote(0, 960), 1500},
        {{{0, 120.0}, {480, 60.0}}, scanNote(480, 480), 1000},
        {{{0, 90.0}}, scanNote(0, 1), 1},                  // 1.389 ms rounds to 1
        // Tempos from files are unchecked: no undefined float-to-integer cast.
        {{{0, 120.0}, {480, 0.0}}, scanNote(480, 480), std::numeric_limits<int64_t>::max()},
        {{{0, 0.0}}, scanNote(0, 480), 0},
        {{{0, std::nan("")}}, scanNote(0, 480), 0},
    };
    // Passing one note at a time keeps the result to a single value that the failure message can
    // tie to its note.
    for (const Case &c : cases)
        EXPECT_EQ(NoteScans::noteDurationsInMilliseconds({c.note}, c.tempos, 480.0),
                  QList<int64_t>{c.milliseconds})
            << c.note.tick << "+" << c.note.duration;
}

TEST(NoteScansTest, SaturatingEndTicks)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    // 10 + 5 is plain addition. max + 2 overflows and is expected as 268435455, not as the int64
    // maximum, while max - 1 fits and stays as it is. -max - 5 falls below the range and becomes
    // 0.
    EXPECT_EQ(NoteScans::saturatingEndTicks({scanNote(10, 5), scanNote(max, 2), scanNote(max, -1), scanNote(-max, -5)}),
              (QList<int64_t>{15, 268435455, max - 1, 0}));
    NoteEvent negative = scanNote(std::numeric_limits<int64_t>::min(), -1);
    EXPECT_EQ(NoteScans::saturatingEndTicks({negative}), QList<int64_t>{0});
}

TEST(NoteScansTest, MessageTexts)
{
    // The escape \x01 ends where it does because か is no hexadecimal digit; a letter such as "a"
    // there would be read as part of the number.
    const QList<NoteEvent> notes = {scanNote(0, 1, 60, "  あ\u200B "), scanNote(480, 1, 61, " \n"),
                                    scanNote(960, 1, 62, "\x01か")};
    const auto texts = NoteScans::lyricTextsForMessages(notes);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0].second, u("あ<U+200B>")); // only whitespace is trimmed here
    // A lyric of white space alone leaves nothing to show, so the pitch name stands in: 61 is C#4.
    EXPECT_EQ(texts[1].second, u("C#4"));
    EXPECT_EQ(texts[2].second, u("<U+0001>か"));
    EXPECT_EQ(texts[2].first, 960);

    // The emoji takes two UTF-16 units but must give one label, so the text is walked by code
    // point.
    EXPECT_EQ(NoteScans::scalarCodeLabels(u("a😀")), QStringList({u("U+0061"), u("U+1F600")}));
    EXPECT_EQ(NoteScans::signatureLabels({{0, 6, 8}}), QStringList({u("6/8")}));
}

TEST(NoteScansTest, NoteScans)
{
    // The answer is the first match in list order, index 1 for pitch 22, and not the lowest note,
    // which is 10 at index 2.
    EXPECT_EQ(NoteScans::firstTooLowNoteIndex({scanNote(0, 1, 40), scanNote(0, 1, 22), scanNote(0, 1, 10)}), 1);
    EXPECT_EQ(NoteScans::firstTooLowNoteIndex({scanNote(0, 1, 23)}), std::nullopt);

    const QList<NoteEvent> notes = {scanNote(0, 1), scanNote(1, 1), scanNote(2, 1)};
    EXPECT_EQ(NoteScans::findNote(notes, notes[1].id), 1);
    // A QSet has no order, so the result follows the note list: index 1 comes before index 2.
    EXPECT_EQ(NoteScans::findNote(notes, QSet<QUuid>{notes[2].id, notes[1].id}), 1);
    EXPECT_EQ(NoteScans::findNote(notes, QUuid::createUuid()), std::nullopt);

    const QList<NoteEvent> phonemeNotes = {scanNote(0, 1, 60, "k a"), scanNote(1, 1, 60, "か"),
                                           scanNote(2, 1, 60, "ky a N")};
    const QList<orvel::NoteLyricEdit> edits = NoteScans::kanaEditsForPhonemeLyrics(phonemeNotes);
    // か is kana already and gets no edit, so `edits[1]` belongs to the third note.
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0].id, phonemeNotes[0].id);
    EXPECT_EQ(edits[1].lyric, u("きゃん"));
}

TEST(NoteScansTest, RemovingIssuesKeepsOrderAndUnrelatedIssues)
{
    const QUuid notice = QUuid::createUuid();
    const auto issue = [](int track, std::optional<QUuid> noticeID, ValidationIssue::Category category,
                          bool wholeSong = false) {
        ValidationIssue i;
        i.trackIndex = track;
        i.noticeID = noticeID;
        i.category = category;
        i.wholeSong = wholeSong;
        i.message = QString::number(track);
        return i;
    };
    using Category = ValidationIssue::Category;
    const QList<ValidationIssue> issues = {
        issue(0, notice, Category::beyondExportLimit),
        issue(1, std::nullopt, Category::beyondExportLimit),      // no notice: kept
        issue(2, notice, Category::beyondExportLimit, true),      // whole song: removed
        issue(3, notice, Category::importNotice),                  // other category: kept
        issue(0, std::nullopt, Category::importNotice),
    };
    // Track 0's notice goes because its track is in the set, and the whole-song one goes although
    // track 2 is not.
    const QList<ValidationIssue> limited = NoteScans::removingSupersededLimitNotices(issues, {0, 1});
    ASSERT_EQ(limited.size(), 3);
    EXPECT_EQ(limited[0].message, u("1"));
    EXPECT_EQ(limited[1].message, u("3"));

    // A notice issue is removed when its track is in the set too: 0 and 3 go, while 2 stays even
    // though it covers the whole song.
    const QList<ValidationIssue> left = NoteScans::removingNoticeIssues(issues, {notice}, {0, 3});
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left[0].message, u("1"));
    EXPECT_EQ(left[1].message, u("2"));
    EXPECT_FALSE(left[2].noticeID.has_value()); // kept though its track is in the set
}
