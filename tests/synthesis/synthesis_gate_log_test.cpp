/*
 * Checks how NEUTRINO's log lines are turned into bars and notes of the song. barNumber() reads
 * the digits, parseLog() collects hits and the added-rest marker, and analyseFailure() combines
 * these with the document to give bar pairs and the ids of the notes to blame. The tests follow
 * that order, from single numbers to whole songs. The rule behind most expected values is that the
 * log's bar numbers run one ahead of the song's when the score was given a rest bar at its front.
 */
#include "synthesis/synthesis_gate.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

using Hit = SynthesisGate::LogHit;

// The pitch is fixed at 60 so that a note is flagged only for its lyric or its place.
NoteEvent logNote(int64_t tick, int64_t duration, const QString &lyric)
{
    NoteEvent n(tick, duration, 60);
    n.lyric = lyric;
    return n;
}

TEST(SynthesisGateLogTest, ConvertsOnlyASCIIBarNumbersWithinRange)
{
    // An empty optional means the text names no bar. The two rows at the 64-bit limits must
    // convert exactly, while one past the upper limit must fail and not wrap round.
    struct Case {
        const char *text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"3", 3},
        {"+12", 12},
        {"-2", -2},
        {"0042", 42},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"３", std::nullopt},      // full-width digit
        {"١٢", std::nullopt},      // Arabic-Indic digits
        {"٣3", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SynthesisGate::barNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(SynthesisGateLogTest, ParsesBarsAndLyricsFromEachKindOfMessage)
{
    // Hits are compared as an ordered list, so a row fixes their order as well as their content. A
    // hit without a lyric comes from a line that only mentions a bar.
    struct Case {
        const char *name;
        QStringList lines;
        QList<Hit> hits;
        bool addedRest;
    };
    // In the row with both languages, bar 7 is expected before bar 5 although 5 stands first in
    // the line: English mentions are gathered before Japanese ones. Repeats are dropped by bar and
    // lyric together, which is why `a` and `b` in bar 2 both stay.
    const Case cases[] = {
        {"English undefined lyric", {QStringLiteral("Undefined lyric `ぁ` in measure 3")}, {{3, QStringLiteral("ぁ")}}, false},
        {"Japanese undefined lyric", {QStringLiteral("[STDERR] 12小節目に未定義の歌詞「ゔぁ」があります")},
         {{12, QStringLiteral("ゔぁ")}}, false},
        {"a lyric message hides the generic bar mention on its line",
         {QStringLiteral("Undefined lyric `x` in measure 4 (see in measure 9)")}, {{4, QStringLiteral("x")}}, false},
        {"generic mentions, English then Japanese", {QStringLiteral("error 5 小節目 in measure 7")},
         {{7, std::nullopt}, {5, std::nullopt}}, false},
        {"repeats dropped, different lyrics kept",
         {QStringLiteral("Undefined lyric `a` in measure 2"), QStringLiteral("Undefined lyric `a` in measure 2"),
          QStringLiteral("Undefined lyric `b` in measure 2")},
         {{2, QStringLiteral("a")}, {2, QStringLiteral("b")}}, false},
        {"digits of other scripts name no bar", {QStringLiteral("in measure ３"), QStringLiteral("１２小節目")}, {}, false},
        {"a number too large names no bar", {QStringLiteral("in measure 99999999999999999999")}, {}, false},
        {"first marker", {QStringLiteral("Added a rest to the first measure")}, {}, true},
        {"second marker", {QStringLiteral("warning: score does not start with a rest")}, {}, true},
        {"markers are case-sensitive", {QStringLiteral("DOES NOT START WITH A REST")}, {}, false},
    };
    for (const Case &c : cases) {
        const auto parsed = SynthesisGate::parseLog(c.lines);
        EXPECT_EQ(parsed.hits, c.hits) << c.name;
        EXPECT_EQ(parsed.addedRest, c.addedRest) << c.name;
    }
}

// Bar 2 of a 4/4 song at ppq 480 holds ticks 1920...3839.
MusicDocument songStartingAt(int64_t firstTick)
{
    // The expected results refer to these notes by index. Notes 1 to 4 lie in bar 2 and note 5
    // opens bar 3. Note 2 has spaces round its lyric to show that matching ignores them, and note
    // 3 is the one with an unreadable lyric.
    MusicDocument song;
    song.tracks[0].notes = {
        logNote(firstTick, 480, QStringLiteral("あ")),
        logNote(1920, 480, QStringLiteral("さ")),
        logNote(2400, 480, QStringLiteral(" さ ")),
        logNote(2880, 480, QStringLiteral("xyz")),
        logNote(3360, 480, QStringLiteral("か")),
        logNote(3840, 480, QStringLiteral("さ")),
    };
    return song;
}

// Indices count within track 0 only. The result is a set, so the order in which notes are blamed
// plays no part.
QSet<QUuid> ids(const MusicDocument &song, const QList<int> &indices)
{
    QSet<QUuid> result;
    for (int i : indices)
        result.insert(song.tracks[0].notes[i].id);
    return result;
}

TEST(SynthesisGateLogTest, MapsNeutrinoBarsToTheSongsBarsAndBlamesNotes)
{
    struct Case {
        const char *name;
        int64_t firstTick;
        QStringList log;
        QList<NoteNumberMapping> mapping;
        QList<int> blamed;
    };
    const QString lyricLine = QStringLiteral("Undefined lyric `さ` in measure 3");
    const QString marker = QStringLiteral("Added a rest to the first measure");
    // Each mapping pair is the log's bar, then the song's. With the first note at tick 0, measure
    // 3 means bar 2, where さ matches notes 1 and 2. With the first note at 480 there is no shift,
    // so measure 3 stays bar 3 and the match is note 5. After the shift, measure 1 becomes bar 0
    // and measure 40 lies past the end, so neither gives a pair.
    const Case cases[] = {
        {"a song starting at tick 0 runs one bar behind", 0, {lyricLine}, {{3, 2}}, {1, 2}},
        {"a song starting later keeps NEUTRINO's numbers", 480, {lyricLine}, {{3, 3}}, {5}},
        {"the marker shifts it anyway", 480, {marker, lyricLine}, {{3, 2}}, {1, 2}},
        {"a bar alone blames the flagged notes", 0, {QStringLiteral("error in measure 3")}, {{3, 2}}, {3}},
        {"a lyric matching nothing falls back to the flagged notes", 0,
         {QStringLiteral("Undefined lyric `ん` in measure 3")}, {{3, 2}}, {3}},
        {"a bar with nothing flagged blames all its notes", 0, {QStringLiteral("in measure 2")}, {{2, 1}}, {0}},
        {"NEUTRINO's own rest bar and bars past the song are dropped", 0,
         {QStringLiteral("in measure 1"), QStringLiteral("in measure 40")}, {}, {}},
        {"no bar named", 0, {QStringLiteral("Segmentation fault")}, {}, {}},
        {"two lyrics in one bar give two equal pairs", 0,
         {lyricLine, QStringLiteral("Undefined lyric `か` in measure 3")}, {{3, 2}, {3, 2}}, {1, 2, 4}},
    };
    for (const Case &c : cases) {
        const MusicDocument song = songStartingAt(c.firstTick);
        const SynthesisLogAnalysis analysis = SynthesisGate::analyseFailure(c.log, song);
        EXPECT_EQ(analysis.mapping, c.mapping) << c.name;
        EXPECT_EQ(analysis.noteIDs, ids(song, c.blamed)) << c.name;
    }
}

TEST(SynthesisGateLogTest, HeldVowelHitsPreferTheFlaggedOnes)
{
    // The first note starts at tick 0, so measure 3 is bar 2, and both held vowels there match the
    // lyric. The one at 2400 follows a gap that began at 480, while the one at 3360 starts just
    // where か ends (2880 + 480). Only the first is blamed.
    MusicDocument song;
    // Bar 2: a held vowel after a rest (flagged) and one after a sung logNote (fine).
    song.tracks[0].notes = {logNote(0, 480, QStringLiteral("あ")), logNote(2400, 480, QStringLiteral("ー")),
                            logNote(2880, 480, QStringLiteral("か")), logNote(3360, 480, QStringLiteral("ー"))};
    const auto analysis = SynthesisGate::analyseFailure({QStringLiteral("Undefined lyric `ー` in measure 3")}, song);
    EXPECT_EQ(analysis.noteIDs, QSet<QUuid>{song.tracks[0].notes[1].id});
}

TEST(SynthesisGateLogTest, NotesOfEveryTrackAreConsidered)
{
    MusicDocument song;
    // On its own this track would cause no shift, because it starts at 480.
    song.tracks[0].notes = {logNote(480, 480, QStringLiteral("あ"))};
    MusicTrack second;
    second.notes = {logNote(0, 480, QStringLiteral("ぃ")), logNote(1920, 480, QStringLiteral("ぃ"))};
    song.tracks.append(second);
    // The second track starts at tick 0, so the whole score is shifted.
    const auto analysis = SynthesisGate::analyseFailure({QStringLiteral("2小節目に未定義の歌詞「ぃ」")}, song);
    // With the shift, bar 2 in the log is bar 1 of the song, so the note at tick 0 is blamed.
    // Without it, the note at 1920 would be. The extra parentheses keep the macro from splitting
    // its argument at the comma inside the braces.
    EXPECT_EQ(analysis.mapping, (QList<NoteNumberMapping>{{2, 1}}));
    EXPECT_EQ(analysis.noteIDs, QSet<QUuid>{second.notes[0].id});
}

} // namespace
} // namespace orvel
