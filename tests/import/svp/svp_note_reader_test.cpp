/*
 * Checks how the parser turns a JSON note list into ticks, pitches, lyrics and drop counts, and
 * how it finds the curves of a note group. The read() helper runs the note step alone on a fresh
 * accumulator, so each test sees just what its own notes left behind. Notes that cannot be kept as
 * they are go to separate lists for trimmed, early or dropped notes, and the tests check those
 * lists beside the kept notes.
 */
#include "import/svp/svp_parser.h"

#include "import/svp/svp_fixture.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::kBlicksPerTick;
using testing::svpNote;

// Both halves are filled by the same call: the accumulator takes the notes and their findings,
// while sources gets an entry for a kept or trimmed note.
struct Read {
    SVPParser::TrackAccumulator accumulator;
    SVPParser::Sources sources;
};

// Offsets are those of a group placement: blickOffset is in blicks, pitchOffset in semitones. The
// resolution is fixed at 480 ticks to a quarter note.
Read read(const QJsonArray &notes, double blickOffset = 0, double pitchOffset = 0,
          const SVPParser::Voice &voice = {})
{
    Read r;
    SVPParser::readNotes(notes, blickOffset, pitchOffset, 480, voice, r.accumulator, r.sources);
    return r;
}

TEST(SVPNoteReaderTest, BlicksBecomeTicksRoundedHalfAwayFromZero)
{
    // 705,600,000 blicks are a quarter note, so tick 480, and half of that is 240. An onset of one
    // blick is far below half a tick and gives tick 0, while exactly half a tick, 735,000 blicks,
    // gives 1.
    const Read r = read(
        QJsonArray{
            QJsonObject{{"onset", 705'600'000.0}, {"duration", 352'800'000.0}, {"lyrics", "ら"}},
            QJsonObject{{"onset", 1}, {"duration", 705'600'000.0}},
            // Half a tick rounds up; the offset is added before rounding.
            QJsonObject{{"onset", 0.5 * kBlicksPerTick}, {"duration", 10 * kBlicksPerTick}},
        },
        0);
    ASSERT_EQ(r.accumulator.notes.size(), 3);
    EXPECT_EQ(r.accumulator.notes[0].tick, 480);
    EXPECT_EQ(r.accumulator.notes[0].duration, 240);
    // The JSON gives no velocity, so this is the reader's fixed value.
    EXPECT_EQ(r.accumulator.notes[0].velocity, 100);
    EXPECT_EQ(r.accumulator.notes[1].tick, 0);
    EXPECT_EQ(r.accumulator.notes[2].tick, 1);
    EXPECT_EQ(r.accumulator.notes[2].duration, 10);

    const Read shifted =
        read(QJsonArray{svpNote(0, 480, QStringLiteral("ら"))}, 960 * kBlicksPerTick);
    EXPECT_EQ(shifted.accumulator.notes[0].tick, 960);
    EXPECT_EQ(shifted.sources.size(), 1);
    EXPECT_EQ(shifted.accumulator.voices.size(), 1);
}

TEST(SVPNoteReaderTest, MutedAndLengthlessNotesAreSkippedAndCounted)
{
    QJsonObject muted = svpNote(0, 480, QStringLiteral("a"));
    muted.insert(QStringLiteral("attributes"), QJsonObject{{"muted", true}});
    QJsonObject notMuted = svpNote(480, 480, QStringLiteral("b"));
    // Only a JSON boolean mutes here: the text "true" does not, so this note is kept.
    notMuted.insert(QStringLiteral("attributes"), QJsonObject{{"muted", "true"}});
    QJsonObject unmuted = svpNote(960, 480, QStringLiteral("c"));
    unmuted.insert(QStringLiteral("attributes"), QJsonObject{{"muted", false}});
    QJsonObject noDuration{{"onset", 1920 * kBlicksPerTick}, {"lyrics", "d"}};

    // Of six notes two stay. One is dropped as muted and three for having no length: zero,
    // negative, and no duration at all.
    const Read r = read(QJsonArray{muted, notMuted, unmuted, svpNote(1440, 0, QStringLiteral("z")),
                                   svpNote(1440, -5, QStringLiteral("z")), noDuration});
    // The track is a throwaway wrapper, since lyricsOf takes a track and not a list of notes.
    EXPECT_EQ(testing::lyricsOf(MusicTrack{.notes = r.accumulator.notes}),
              (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    const SourceDroppedNotes &dropped = r.accumulator.dropped;
    EXPECT_EQ(dropped.total(), 4);
    ASSERT_EQ(dropped.reasons.size(), 2);
    EXPECT_EQ(dropped.reasons[0].format, SourceDroppedNotes::mutedNotes());
    EXPECT_EQ(dropped.reasons[0].count, 1);
    EXPECT_EQ(dropped.reasons[1].count, 3);
    // The earliest dropped note is the muted one at tick 0.
    EXPECT_EQ(dropped.firstTick, 0);
}

TEST(SVPNoteReaderTest, LyricsPreferTheStringLyricsMember)
{
    // A number in "lyrics" does not count as a lyric, so the second note falls back to "lyric".
    // With neither member the note is still kept, with an empty lyric.
    const Read r = read(QJsonArray{
        QJsonObject{{"duration", 480 * kBlicksPerTick}, {"lyrics", "か"}, {"lyric", "さ"}},
        QJsonObject{{"duration", 480 * kBlicksPerTick}, {"lyrics", 5}, {"lyric", "さ"}},
        QJsonObject{{"duration", 480 * kBlicksPerTick}},
    });
    EXPECT_EQ(testing::lyricsOf(MusicTrack{.notes = r.accumulator.notes}),
              (QStringList{QStringLiteral("か"), QStringLiteral("さ"), QString()}));
}

TEST(SVPNoteReaderTest, PitchesAreClampedAndOnlyImpossibleOnesReported)
{
    // The offset is added first: 60 - 72 = -12 is raised to 0 and reported. Fractions are cut, so
    // 60.7 gives 60. 127.5 and 0.5 are still within a playable key and go unreported, but -0.5
    // lies below the lowest one. A pitch that is missing or not a number counts as 60, hence 62
    // with an offset of 2.
    struct Case {
        QJsonValue pitch;
        double offset;
        int64_t expected;
        const char *place; // nullptr: no place
    } cases[] = {
        {130, 0, 127, "130 ⇒ G9"},      {60, -72, 0, "-12 ⇒ C-1"},  {127.5, 0, 127, nullptr},
        {0.5, 0, 0, nullptr},           {-0.5, 0, 0, "-0.5 ⇒ C-1"}, {60.7, 0, 60, nullptr},
        {QJsonValue(), 2, 62, nullptr}, {"64", 0, 60, nullptr},
    };
    for (const Case &c : cases) {
        QJsonObject note = svpNote(0, 480, QStringLiteral("ら"));
        note.insert(QStringLiteral("pitch"), c.pitch);
        const Read r = read(QJsonArray{note}, 0, c.offset);
        ASSERT_EQ(r.accumulator.notes.size(), 1);
        EXPECT_EQ(r.accumulator.notes[0].pitch, c.expected);
        if (c.place) {
            ASSERT_EQ(r.accumulator.pitchClamps.size(), 1);
            EXPECT_EQ(r.accumulator.pitchClamps[0].text, QString::fromUtf8(c.place));
            // The id ties the report to the note, so it must be that of the note actually kept.
            EXPECT_EQ(r.accumulator.pitchClamps[0].id, r.accumulator.notes[0].id);
        } else {
            EXPECT_TRUE(r.accumulator.pitchClamps.isEmpty());
        }
    }
}

TEST(SVPNoteReaderTest, NotesBeforeTheStartAreCutOrOnlyNamed)
{
    // The first note runs from -480 to 480 and is cut to 0 with length 480. The second ends
    // exactly at 0, so nothing of it is left and just its lyric is listed.
    const Read r = read(QJsonArray{svpNote(-480, 960, QStringLiteral("ら")),
                                   svpNote(-960, 960, QStringLiteral("る")),
                                   svpNote(0, 480, QStringLiteral("り"))});
    // Cut notes are held apart from the ordinary ones, because whether they fit is decided later
    // against the rest of the track.
    ASSERT_EQ(r.accumulator.trimmed.size(), 1);
    EXPECT_EQ(r.accumulator.trimmed[0].tick, 0);
    EXPECT_EQ(r.accumulator.trimmed[0].duration, 480);
    EXPECT_EQ(r.accumulator.beforeZero, QStringList{QStringLiteral("る")});
    EXPECT_EQ(r.accumulator.notes.size(), 1);
    // A note that only names its lyric leaves no source and no voice behind.
    EXPECT_EQ(r.sources.size(), 2);
}

TEST(SVPNoteReaderTest, PositionsBeyondTheTickRangeSaturate)
{
    // Huge values must stop at the largest tick and not overflow the integer conversion. A note
    // starting at that tick has no room left yet keeps the minimum length of 1; one starting at 0
    // may fill the whole range.
    const Read r = read(QJsonArray{
        QJsonObject{{"onset", 1e30}, {"duration", 1e30}},
        QJsonObject{{"onset", 0}, {"duration", 1e30}},
    });
    ASSERT_EQ(r.accumulator.notes.size(), 2);
    EXPECT_EQ(r.accumulator.notes[0].tick, 268'435'455);
    EXPECT_EQ(r.accumulator.notes[0].duration, 1);
    EXPECT_EQ(r.accumulator.notes[1].duration, 268'435'455);
}

TEST(SVPNoteReaderTest, GroupCurvesNeedTwoPointsAndTakeTheFirstPosition)
{
    // Flattens each finding to "name@tick", so that names, positions and order are checked in one
    // comparison.
    const auto curves = [](const QJsonObject &group, double offset = 0) {
        ImportFindings findings;
        SVPParser::recordGroupCurves(group, offset, 480, findings);
        QStringList names;
        for (const auto &curve : findings.curves)
            names.append(QStringLiteral("%1@%2").arg(curve.name).arg(curve.tick));
        return names;
    };
    // Points are a flat list of position, value, position, value. This one starts at tick 960, so
    // under the offset of -480 used below it is reported at 480. The breathiness curve starts at 0
    // and would land at -480, which is raised to 0.
    const QJsonArray two{960 * kBlicksPerTick, 0.5, 1920 * kBlicksPerTick, 0.0};
    EXPECT_EQ(curves(QJsonObject{
                  {"parameters",
                   QJsonObject{{"pitchDelta", QJsonObject{{"points", QJsonArray{0, 1}}}}}}}),
              QStringList{QStringLiteral("ピッチ曲線@0")});
    // A lone number is a position without a value and makes no curve.
    EXPECT_EQ(
        curves(QJsonObject{
            {"parameters", QJsonObject{{"pitchDelta", QJsonObject{{"points", QJsonArray{0}}}}}}}),
        QStringList{});
    // Names in order; every name beyond the first three shares "声質", the first one's tick.
    EXPECT_EQ(curves(
                  QJsonObject{
                      {"parameters",
                       QJsonObject{{"tension", QJsonObject{{"points", two}}},
                                   {"breathiness", QJsonObject{{"points", QJsonArray{0, 1, 5, 1}}}},
                                   {"loudness", QJsonObject{{"points", two}}},
                                   {"vibratoEnv", QJsonObject{{"points", two}}}}},
                      {"pitchControls", QJsonArray{QJsonObject{{"pos", 480 * kBlicksPerTick}}}}},
                  -480 * kBlicksPerTick),
              (QStringList{QStringLiteral("声質@0"), QStringLiteral("音量の曲線@480"),
                           QStringLiteral("ビブラート@480"), QStringLiteral("ピッチの制御点@0")}));
    // A pitch control that is not an object has no position to read, but is still reported, at
    // tick 0.
    EXPECT_EQ(curves(QJsonObject{{"pitchControls", QJsonArray{5}}}),
              QStringList{QStringLiteral("ピッチの制御点@0")});
}

} // namespace
} // namespace orvel
