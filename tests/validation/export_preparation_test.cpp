/*
 * Checks the calculations that turn a song's free notes and signatures into something a score can
 * hold. Notes that overlap or start together are reduced to one line, bars are laid out up to a
 * fixed limit, and notes with a tempo change inside are found and turned into import notices. Most
 * tests build a one-track song from small helpers and compare the result with worked-out ticks,
 * where a quarter note is 480 ticks unless a case says otherwise. The bar limit test also catches
 * Qt's log output, since the warning about cut bars is given only there.
 */
#include "validation/export_preparation.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

// The default lyric makes the note count as sung. Tests that need an unsung note pass an empty
// lyric.
NoteEvent note(int64_t tick, int64_t duration, const QString &lyric = QStringLiteral("ら"))
{
    NoteEvent n(tick, duration, 60);
    n.lyric = lyric;
    return n;
}

// Replaces the notes of the track a new song already has. Tempos and time signatures keep the
// defaults unless a test sets them.
MusicDocument songWith(const QList<NoteEvent> &notes, int64_t ppq = 480)
{
    MusicDocument song;
    song.ppq = ppq;
    song.tracks[0].notes = notes;
    return song;
}

// Collects the warnings written while it lives.
class LogCapture {
public:
    // Installing a handler returns the one that was active, which the destructor puts back. The
    // handler is global to the process, so without that step later tests would still write into
    // this list.
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    // A Qt message handler is a plain function with no object to write to, so the list is static.
    // It outlives each capture, which is why a test has to clear it before counting.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // The message type is not looked at, so a message of any level counts as a line.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines().append(message);
    }
    QtMessageHandler previous = nullptr;
};

TEST(ExportPreparationTest, MonophonicLineChoosesAmongNotesStartingTogether)
{
    struct Case {
        const char *name;
        int64_t ppq;
        QList<NoteEvent> notes;
        int survivor; // index into notes of the one note left
    };
    // A sung note goes first, then one of at least a sixty-fourth, then the one listed first. At
    // ppq 480 a sixty-fourth is 480 / 16 = 30 ticks, so a note of 10 loses to one of 480. At ppq
    // 12 it is less than one tick, so the note of 1 tick passes and wins by its place in the list.
    const Case cases[] = {
        {"a sung note beats an earlier empty one, whatever the lengths", 480,
         {note(0, 960, QString()), note(0, 10, QStringLiteral("あ"))}, 1},
        {"a lyric of only spaces counts as empty", 480,
         {note(0, 480, QStringLiteral("  \n")), note(0, 480, QStringLiteral("い"))}, 1},
        {"the note of at least a sixty-fourth wins among sung notes", 480,
         {note(0, 10), note(0, 480)}, 1},
        {"of equal notes the one listed first wins", 480, {note(0, 480), note(0, 480)}, 0},
        {"at ppq 12 a one-tick note is long enough, so list order decides", 12,
         {note(0, 1), note(0, 12)}, 0},
    };
    for (const Case &c : cases) {
        const QList<NoteEvent> line = ExportPreparation::monophonic(c.notes, c.ppq);
        ASSERT_EQ(line.size(), 1) << c.name;
        // The whole note is compared, so the survivor has to come through with its identifier,
        // lyric and length unchanged.
        EXPECT_EQ(line[0], c.notes[c.survivor]) << c.name;
    }
}

TEST(ExportPreparationTest, OverlapsAreCutWhereTheNextNoteStarts)
{
    EXPECT_TRUE(ExportPreparation::monophonic({}, 480).isEmpty());
    EXPECT_TRUE(ExportPreparation::overlapTrims({}, 480).isEmpty());

    // Listed out of order: the line is in start order.
    const NoteEvent first = note(0, 960), second = note(480, 480);
    const QList<NoteEvent> line = ExportPreparation::monophonic({second, first}, 480);
    ASSERT_EQ(line.size(), 2);
    EXPECT_EQ(line[0].id, first.id);
    // The first note would end at 960 but is cut to 480, where the second starts. It keeps its
    // identifier and lyric, so it can still be traced to the note in the song.
    EXPECT_EQ(line[0].duration, 480);
    EXPECT_EQ(line[0].lyric, first.lyric);
    EXPECT_EQ(line[1], second);

    const auto trims = ExportPreparation::overlapTrims({first, second}, 480);
    ASSERT_EQ(trims.size(), 1);
    // The report holds the note as it was, with its full 960 ticks, next to the length it is
    // exported with. The second note is not cut and so is not reported.
    EXPECT_EQ(trims[0].note, first);
    EXPECT_EQ(trims[0].exportedDuration, 480);

    // Starts one tick apart leave the first note a length of 1. Notes with the same start never
    // get this far, as one of them is dropped before, so a cut cannot give a length of 0.
    const QList<NoteEvent> tight = ExportPreparation::monophonic({note(0, 960), note(1, 10)}, 480);
    EXPECT_EQ(tight[0].duration, 1);
}

TEST(ExportPreparationTest, AnEnclosingNoteIsCutOnceAndNeverLengthenedAgain)
{
    const QList<NoteEvent> line =
        ExportPreparation::monophonic({note(0, 1920), note(480, 100), note(960, 100)}, 480);
    ASSERT_EQ(line.size(), 3);
    // The long note is cut at 480 and does not return after the second one ends at 580, so the
    // line is silent from there to 960.
    EXPECT_EQ(line[0].duration, 480);
    EXPECT_EQ(line[1].endTick(), 580);
    EXPECT_EQ(line[2].tick, 960);
}

TEST(ExportPreparationTest, OverlapReportUsesTheFirstDurationOfASharedIdentifier)
{
    NoteEvent a = note(0, 960);
    // A copy keeps the identifier, so two notes at different ticks now share one.
    NoteEvent twin = a;
    twin.tick = 5000;
    twin.duration = 200;
    const NoteEvent b = note(480, 480);
    const auto trims = ExportPreparation::overlapTrims({a, b, twin}, 480);
    ASSERT_EQ(trims.size(), 2);
    EXPECT_EQ(trims[0].note.duration, 960);
    EXPECT_EQ(trims[0].exportedDuration, 480);
    // The twin keeps its own 200 ticks in the line, below the 960 noted for its identifier.
    EXPECT_EQ(trims[1].note.tick, 5000);
    EXPECT_EQ(trims[1].exportedDuration, 200);
}

TEST(ExportPreparationTest, BarsRunPastTheLastNoteByHalfABar)
{
    struct Case {
        const char *name;
        QList<NoteEvent> notes;
        QList<TimeSignatureEvent> signatures;
        QList<ExportPreparation::Bar> expected;
    };
    const TimeSignatureEvent fourFour{0, 4, 4};
    // A note ending at 7680 fills four 4/4 bars, and the extra half bar asks for a fifth, while a
    // song without notes still gets two bars. In the third case the signature at 1000 falls inside
    // the 3/4 bar from 0 to 1440, so it starts to count at 1440. A bar keeps the signature with
    // its own tick, and the list need not be sorted.
    const Case cases[] = {
        {"no notes in 4/4", {}, {fourFour}, {{0, 1920, fourFour}, {1920, 1920, fourFour}}},
        {"a note ending on the end of bar 4 gets a fifth bar",
         {note(0, 7680)},
         {fourFour},
         {{0, 1920, fourFour},
          {1920, 1920, fourFour},
          {3840, 1920, fourFour},
          {5760, 1920, fourFour},
          {7680, 1920, fourFour}}},
        {"a signature inside a bar takes effect at the next bar line",
         {},
         {{1000, 4, 4}, {0, 3, 4}},
         {{0, 1440, {0, 3, 4}}, {1440, 1920, {1000, 4, 4}}}},
        {"the only signature governs from tick 0", {}, {{960, 3, 4}}, {{0, 1440, {960, 3, 4}}, {1440, 1440, {960, 3, 4}}}},
        {"no signature at all means 4/4", {}, {}, {{0, 1920, fourFour}, {1920, 1920, fourFour}}},
    };
    for (const Case &c : cases) {
        MusicDocument song = songWith(c.notes);
        song.timeSignatures = c.signatures;
        EXPECT_EQ(ExportPreparation::bars(song, false), c.expected) << c.name;
    }
}

TEST(ExportPreparationTest, BarLayoutStopsAtTheLimitAndSaysSoOnlyWhenAsked)
{
    // 2000 bars of 4/4 end at 3,840,000 ticks. The note below ends 2870 ticks before that, and
    // with the 960 added the target is 1910 before the end, just 10 ticks into the last bar.
    const int64_t limitEnd = 2000 * 1920;
    // Needs exactly 2000 bars: the target (end + 960) stays inside bar 2000.
    const MusicDocument exact = songWith({note(limitEnd - 1920 - 960, 10)});
    // Needs more: the last note ends after bar 2000.
    const NoteEvent crossing = note(limitEnd - 480, 960);
    // One note crosses the limit, from 480 ticks before it to 480 after, and this one starts a
    // whole bar behind it. Together with the note at 0, which fits, they show how the notes are
    // sorted into groups.
    const NoteEvent after = note(limitEnd + 1920, 480);
    MusicDocument tooLong = songWith({note(0, 480), crossing, after});
    tooLong.tracks.append(MusicTrack{});
    tooLong.tracks[1].notes = {note(0, 480)};

    LogCapture capture;
    // The list is shared by all captures, so lines from an earlier one would spoil the counts
    // below.
    LogCapture::lines().clear();
    EXPECT_EQ(ExportPreparation::bars(exact, true).size(), 2000);
    EXPECT_TRUE(LogCapture::lines().isEmpty());
    EXPECT_FALSE(ExportPreparation::notesBeyondBarLimit(exact, 0));

    EXPECT_EQ(ExportPreparation::bars(tooLong, false).size(), 2000);
    EXPECT_TRUE(LogCapture::lines().isEmpty());
    const auto layout = ExportPreparation::bars(tooLong, true);
    ASSERT_EQ(layout.size(), 2000);
    EXPECT_EQ(layout.last().endTick(), limitEnd);
    ASSERT_EQ(LogCapture::lines().size(), 1);
    // The last note ends 2400 ticks past the limit, and with the 960 added 3360 ticks remain
    // without a bar.
    const int64_t remaining = after.endTick() + 960 - limitEnd;
    EXPECT_EQ(LogCapture::lines()[0],
              QStringLiteral("[MusicXMLExporter] ⚠ 小節数が上限 2000 を超えたため切り詰めました（残り tick: %1）。")
                  .arg(remaining));

    const auto excess = ExportPreparation::notesBeyondBarLimit(tooLong, 0);
    ASSERT_TRUE(excess);
    EXPECT_EQ(excess->limitEnd, limitEnd);
    EXPECT_EQ(excess->crossing, QList<NoteEvent>{crossing});
    EXPECT_EQ(excess->startingAfter, QList<NoteEvent>{after});
    // The short second track fits on its own, and bad indices find nothing.
    EXPECT_FALSE(ExportPreparation::notesBeyondBarLimit(tooLong, 1));
    EXPECT_FALSE(ExportPreparation::notesBeyondBarLimit(tooLong, 2));
    EXPECT_FALSE(ExportPreparation::notesBeyondBarLimit(tooLong, -1));
}

TEST(ExportPreparationTest, ExtremeTicksAndSignaturesStillGiveABoundedLayout)
{
    MusicDocument song = songWith({note(0, 1)});
    // Start plus duration would go past the largest 64-bit number, and so would a bar length
    // worked out from the ppq below. The layout still has to end at the limit, and each bar has to
    // be at least one tick long, or the next one would not start any later.
    song.tracks[0].notes[0].tick = std::numeric_limits<int64_t>::max() - 5;
    song.tracks[0].notes[0].duration = 100;
    song.timeSignatures = {{0, 0, 0}, {5, -3, -8}, {9, 64, 1}};
    song.ppq = std::numeric_limits<int64_t>::max();
    const auto layout = ExportPreparation::bars(song, false);
    EXPECT_EQ(layout.size(), 2000);
    for (const auto &bar : layout)
        EXPECT_GE(bar.tpBar, 1);
}

TEST(ExportPreparationTest, FindsTheFirstTempoChangeStrictlyInsideEachNote)
{
    MusicDocument song = songWith({note(0, 480), note(480, 960), note(1440, 480)});
    // At a start or an end is not inside; two inside give the earlier one.
    song.tempoMap = {{1440, 90}, {0, 120}, {900, 100}, {700, 110}, {1920, 80}};
    const auto records = ExportPreparation::tempoChangesInsideNotes(song, 0);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].note.tick, 480);
    EXPECT_EQ(records[0].tempoTick, 700);

    // The song has one track, so index 1 finds nothing.
    EXPECT_TRUE(ExportPreparation::tempoChangesInsideNotes(song, 1).isEmpty());
    song.tempoMap.clear();
    EXPECT_TRUE(ExportPreparation::tempoChangesInsideNotes(song, 0).isEmpty());
}

TEST(ExportPreparationTest, TempoInsideNoteNoticesMergeByTrack)
{
    MusicDocument song = songWith({note(0, 960, QStringLiteral(" か ")), note(960, 960, QStringLiteral(" "))});
    song.tempoMap = {{0, 120}, {480, 100}, {1200, 90}};
    song.tracks.append(MusicTrack{});
    song.tracks[1].notes = {note(0, 960)};
    song.tracks[1].isMuted = true;

    ExportPreparation::appendTempoInsideNoteNotices(song);
    ASSERT_EQ(song.importNotices.size(), 1); // the muted track is not examined
    const ImportNotice &notice = song.importNotices[0];
    EXPECT_EQ(notice.kind.key, QStringLiteral("tempoInsideNote"));
    EXPECT_EQ(notice.trackIndex, 0);
    EXPECT_EQ(notice.count, 2);
    ASSERT_EQ(notice.places.size(), 2);
    EXPECT_EQ(notice.places[0].noteID, song.tracks[0].notes[0].id);
    // The place is the start of the note, not the tempo change at 480. Its text is the lyric
    // without the spaces around it, and a lyric of only spaces gives no text at all.
    EXPECT_EQ(notice.places[0].tick, 0);
    EXPECT_EQ(notice.places[0].text, QStringLiteral("か"));
    EXPECT_FALSE(notice.places[1].text.has_value());
    EXPECT_TRUE(notice.places[1].fixes.isEmpty());
    EXPECT_FALSE(notice.isSealed);

    // A second pass extends the same notice rather than adding another.
    ExportPreparation::appendTempoInsideNoteNotices(song);
    ASSERT_EQ(song.importNotices.size(), 1);
    // The same two notes are counted again, 2 + 2 = 4, so repeated calls raise the count.
    EXPECT_EQ(song.importNotices[0].count, 4);

    // With every track muted, every track is examined.
    song.importNotices.clear();
    song.tracks[0].isMuted = true;
    ExportPreparation::appendTempoInsideNoteNotices(song);
    // Track 1 has been muted since the start, so now no track is audible. Each track has a note
    // with the change at 480 inside and gets a notice of its own.
    ASSERT_EQ(song.importNotices.size(), 2);
    EXPECT_EQ(song.importNotices[1].trackIndex, 1);
}

TEST(ExportPreparationTest, FormatsTempoTexts)
{
    struct Case {
        double bpm;
        const char *text;
    };
    // Zero, negative and non-finite values become 120, while other values are held between 1 and
    // 1000. The text has at most two decimals and no trailing zeros: 60.125 rounds to 60.13, and
    // 99.999 rounds to 100.00 and is written as 100.
    const Case cases[] = {
        {0, "120"},
        {-5, "120"},
        {std::numeric_limits<double>::quiet_NaN(), "120"},
        {std::numeric_limits<double>::infinity(), "120"},
        {0.5, "1"},
        {1500, "1000"},
        {120, "120"},
        {60.125, "60.13"},
        {123.5, "123.5"},
        {99.999, "100"},
        {72.1, "72.1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatBPM(c.bpm), QString::fromUtf8(c.text)) << c.bpm;
}

} // namespace
} // namespace orvel
