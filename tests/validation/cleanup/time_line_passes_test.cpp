// One tempo and one time signature per tick, and empty bars trimmed from
// the head of the song with everything else moved along.
#include "validation/cleanup/cleanup_fixture.h"
#include "validation/cleanup/time_line_passes.h"

#include "model/song_import_notices.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using TimePasses = TimeLinePasses;

// Checks the passes over the tempo, time signature and key maps; the helpers turn two of those
// maps into plain values that can be compared in one step.
class TimeLinePassesTest : public CleanupFixture {
protected:
    // Reduces the map to tick and bpm in its stored order, so a comparison also fails when the map
    // is left unsorted.
    static QList<std::pair<int64_t, double>> tempos(const MusicDocument &d)
    {
        QList<std::pair<int64_t, double>> out;
        for (const TempoEvent &e : d.tempoMap)
            out.append({e.tick, e.bpm});
        return out;
    }
    // Writes each event as tick@signature, for example 960@3/4, in stored order.
    static QStringList signatures(const MusicDocument &d)
    {
        QStringList out;
        for (const TimeSignatureEvent &e : d.timeSignatures)
            out.append(QString::number(e.tick) + u'@' + TimePasses::signatureText(e));
        return out;
    }
};

TEST_F(TimeLinePassesTest, TheLaterTempoOfATickSurvivesAndTheMapIsLeftSorted)
{
    // Later means later in the list, not faster. The count is the number of events dropped, so
    // three at tick 960 give 2 in a single row. The third case is merely sorted, which logs
    // nothing.
    const struct {
        QList<TempoEvent> map;
        QList<std::pair<int64_t, double>> expected;
        QStringList rows;
        int64_t count;
    } cases[] = {
        {{{0, 120}, {0, 140}}, {{0, 140}}, {u8("テンポ重複解消: ♩=120・♩=140 → ♩=140")}, 1},
        {{{960, 90}, {960, 92.5}, {0, 120}, {960, 100}}, {{0, 120}, {960, 100}},
         {u8("テンポ重複解消: ♩=90・♩=92.5・♩=100 → ♩=100")}, 2},
        {{{960, 90}, {0, 120}}, {{0, 120}, {960, 90}}, {}, 0},
        {{}, {}, {}, 0},
    };
    for (const auto &c : cases) {
        MusicDocument input;
        input.tempoMap = c.map;
        const auto [result, report] = after(&TimePasses::tempoDedupPass, input);
        EXPECT_EQ(tempos(result), c.expected);
        EXPECT_EQ(rowTexts(report), c.rows);
        EXPECT_EQ(report.byCategory.value(u8("テンポ重複解消")), c.count);
        // value() also gives 0 for an absent key, so this second check proves that no category was
        // created without a row.
        EXPECT_EQ(report.byCategory.contains(u8("テンポ重複解消")), c.count > 0);
        for (const ConversionLogEntry &row : report.entries) {
            // The comparison acts as 0 or 1: the case with two dropped events sits at tick 960,
            // the other one at 0.
            EXPECT_EQ(row.tick, 960 * (c.count == 2));
            EXPECT_EQ(row.trackIndex, 0);
        }
    }
}

TEST_F(TimeLinePassesTest, TheLaterTimeSignatureOfATickSurvives)
{
    MusicDocument input;
    // The 3/4 listed last wins at 960, and the entry at 0 has to end up in front of it.
    input.timeSignatures = {{960, 4, 4}, {0, 4, 4}, {960, 3, 4}};
    const auto [result, report] = after(&TimePasses::timeSigDedupPass, input);
    EXPECT_EQ(signatures(result), (QStringList{u8("0@4/4"), u8("960@3/4")}));
    EXPECT_EQ(rowTexts(report), QStringList{u8("拍子重複解消: 4/4・3/4 → 3/4")});
    EXPECT_EQ(report.byCategory.value(u8("拍子重複解消")), 1);
}

TEST_F(TimeLinePassesTest, EmptyHeadBarsAreTrimmedFromTheThirdBarOn)
{
    // A bar is 1920 ticks here. A first note at 1920 or 3839 leaves one whole empty bar, which is
    // kept; 3840 leaves two and both go. For 8000 four whole bars fit, so 7680 ticks are cut and
    // the note lands at 320.
    const struct {
        int64_t firstTick;
        int64_t offset; // 0: untouched
        int64_t bars;
    } cases[] = {{1920, 0, 0}, {3839, 0, 0}, {3840, 3840, 2}, {8000, 7680, 4}};
    for (const auto &c : cases) {
        const MusicDocument input = song({track({note(c.firstTick, 480, "あ"), note(c.firstTick + 480, 480, "い")})});
        const auto [result, report] = after(&TimePasses::emptyHeadBarsPass, input);
        EXPECT_EQ(result.tracks[0].notes[0].tick, c.firstTick - c.offset) << c.firstTick;
        EXPECT_EQ(result.tracks[0].notes[1].duration, 480);
        // The category counts trimmed bars, not rows.
        EXPECT_EQ(report.byCategory.value(u8("冒頭空小節切り詰め")), c.bars) << c.firstTick;
        if (c.offset == 0) {
            EXPECT_TRUE(report.entries.isEmpty());
            continue;
        }
        // last(), because rows for merged tempos or signatures would come before the row of the
        // trim itself.
        EXPECT_EQ(rowTexts(report).last(), u8("冒頭空小節切り詰め: 空の小節 %1 個（%2tk） → (詰めました)")
                                               .arg(c.bars)
                                               .arg(c.offset));
    }
}

TEST_F(TimeLinePassesTest, ATrimMovesTemposSignaturesKeysAndNoticesWithTheNotes)
{
    // The earliest note, at 8000, sets the trim to 7680 ticks. The muted track is moved by the
    // same amount, or it would drift against the others.
    MusicDocument input = song({track({note(8000, 480, "あ")}), track({note(9000, 480, "い")}, "", true)});
    input.tempoMap = {{0, 120}, {1920, 90}, {9000, 100}};
    input.timeSignatures = {{0, 4, 4}, {7680, 4, 4}, {9600, 3, 4}};
    input.keySignatures = {{0, 0}, {7680, 2}, {9600, -1}};
    addImportNotice(input, ImportNoticeKind::fermata(), 0, input.tracks[0].notes[0].id, 8000, std::nullopt, 1, {});
    sealImportNotices(input);
    const auto [result, report] = after(&TimePasses::emptyHeadBarsPass, input);

    EXPECT_EQ(result.tracks[0].notes[0].tick, 320);
    EXPECT_EQ(result.tracks[1].notes[0].tick, 1320);
    // The tempos at 0 and 1920 both fall inside the trimmed bars and meet at 0, where the later
    // one, 90, is in force; 9000 becomes 1320.
    EXPECT_EQ(tempos(result), (QList<std::pair<int64_t, double>>{{0, 90}, {1320, 100}}));
    EXPECT_EQ(signatures(result), (QStringList{u8("0@4/4"), u8("1920@3/4")}));
    // The key map moves too, or the key change at the trimmed bar would
    // come 7680 ticks after the notes it belongs to.
    ASSERT_EQ(result.keySignatures.size(), 2);
    // The keys at 0 and 7680 meet at 0 in the same way and the later one stays, but no row is
    // logged for it.
    EXPECT_EQ(result.keySignatures[0].tick, 0);
    EXPECT_EQ(result.keySignatures[0].fifths, 2);
    EXPECT_EQ(result.keySignatures[1].tick, 1920);
    EXPECT_EQ(result.importNotices[0].places[0].tick, 320);
    // The sealed copy of the note has to move with the note, or the two would no longer agree on
    // its tick.
    EXPECT_EQ(result.importNotices[0].sealed.value(input.tracks[0].notes[0].id).tick, 320);

    EXPECT_EQ(rowTexts(report), (QStringList{u8("冒頭空小節切り詰め: ♩=120・♩=90 → ♩=90"),
                                             u8("冒頭空小節切り詰め: 4/4・4/4 → 4/4"),
                                             u8("冒頭空小節切り詰め: 空の小節 4 個（7680tk） → (詰めました)")}));
    // Four bars. The two rows for merged tempos and signatures add nothing to the count.
    EXPECT_EQ(report.byCategory.value(u8("冒頭空小節切り詰め")), 4);
}

TEST_F(TimeLinePassesTest, EmptyMapsStayEmptyAndAMapStartingLaterGetsNothingAtZero)
{
    // With the note at 7680 exactly four bars go, so the signature on that tick lands on 0 and
    // nothing is merged.
    MusicDocument input = song({track({note(7680, 480, "あ")})});
    input.tempoMap = {};
    input.timeSignatures = {{7680, 4, 4}};
    const auto [result, report] = after(&TimePasses::emptyHeadBarsPass, input);
    EXPECT_TRUE(result.tempoMap.isEmpty());
    EXPECT_EQ(signatures(result), QStringList{u8("0@4/4")});

    MusicDocument later = song({track({note(7680, 480, "あ")})});
    // The one tempo moves from 9000 to 1320, and no tempo is made up for the stretch before it.
    later.tempoMap = {{9000, 100}};
    EXPECT_EQ(tempos(after(&TimePasses::emptyHeadBarsPass, later).first), (QList<std::pair<int64_t, double>>{{1320, 100}}));
}

TEST_F(TimeLinePassesTest, ANoteInBarOneOfAMutedTrackOrNoNotesAtAllPreventTheTrim)
{
    // The muted い at tick 0 counts as content, so there are no empty bars to cut.
    const MusicDocument muted = song({track({note(7680, 480, "あ")}), track({note(0, 480, "い")}, "", true)});
    EXPECT_TRUE(after(&TimePasses::emptyHeadBarsPass, muted).second.entries.isEmpty());
    // Without a note there is no first tick to measure the empty bars from, so the pass does
    // nothing.
    const MusicDocument empty = song({track({})});
    EXPECT_TRUE(after(&TimePasses::emptyHeadBarsPass, empty).second.entries.isEmpty());
}

} // namespace
} // namespace orvel::test
