#include "editor/synthesis_results/synthesis_alignment.h"
#include "editor/editor_fixture.h"

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

TEST(SynthesisAlignmentTest, LeadInIsOneBarOfTheFirstSignatureOnlyForASongStartingAtTickZero)
{
    struct Case { const char *name; TimeSignatureEvent signature; double bpm; std::optional<int64_t> firstTick; double leadIn; };
    const Case cases[] = {
        {"3/4 at 120", {0, 3, 4}, 120.0, 0, 1.5},
        {"6/8 at 90", {0, 6, 8}, 90.0, 0, 2.0},
        {"4/4 at 120", {0, 4, 4}, 120.0, 0, 2.0},
        {"first note at tick 1", {0, 4, 4}, 120.0, 1, 0.0},
        {"no first note", {0, 4, 4}, 120.0, std::nullopt, 0.0},
        {"tempo of 0", {0, 4, 4}, 0.0, 0, 0.0},
    };
    for (const Case &c : cases) {
        MusicDocument document = song({track({note(0, 480)})});
        document.timeSignatures = {c.signature};
        const QList<TempoEvent> tempo{{0, c.bpm}};
        EXPECT_DOUBLE_EQ(leadInSeconds(document, c.firstTick, tempo), c.leadIn) << c.name;
    }
    MusicDocument document = song({});
    document.ppq = 0;
    EXPECT_EQ(leadInSeconds(document, 0, {}), 0.0);
    document.ppq = 480;
    document.timeSignatures = {{1920, 2, 4}, {0, 3, 4}, {0, 6, 8}}; // earliest tick, first of equals
    EXPECT_DOUBLE_EQ(leadInSeconds(document, 0, {}), 1.5);
}

TEST(SynthesisAlignmentTest, FirstNoteTickIsTheEarliestOverAllTracks)
{
    EXPECT_EQ(firstNoteTick(song({track({})})), std::nullopt);
    EXPECT_EQ(firstNoteTick(song({track({note(960, 10)}), track({note(480, 10)}, true)})), 480);
}

} // namespace
} // namespace orvel
