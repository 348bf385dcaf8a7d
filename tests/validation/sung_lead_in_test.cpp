#include "validation/sung_lead_in.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

MusicTrack trackWith(QList<int64_t> ticks)
{
    MusicTrack track;
    for (int64_t tick : ticks)
        track.notes.append(NoteEvent(tick, 480, 60, 100, QStringLiteral("ら")));
    return track;
}

TEST(SungLeadInTest, LeadInIsOneBarOfTheFirstSignatureOnlyForASongStartingAtTickZero)
{
    struct Case {
        const char *name;
        TimeSignatureEvent signature;
        double bpm;
        std::optional<int64_t> firstTick;
        double leadIn;
    };
    const Case cases[] = {
        {"3/4 at 120", {0, 3, 4}, 120.0, 0, 1.5},
        {"6/8 at 90", {0, 6, 8}, 90.0, 0, 2.0},
        {"4/4 at 120", {0, 4, 4}, 120.0, 0, 2.0},
        {"first note at tick 1", {0, 4, 4}, 120.0, 1, 0.0},
        {"no first note", {0, 4, 4}, 120.0, std::nullopt, 0.0},
        {"tempo of 0", {0, 4, 4}, 0.0, 0, 0.0},
    };
    for (const Case &c : cases) {
        MusicDocument document;
        document.tracks = {trackWith({0})};
        document.timeSignatures = {c.signature};
        const QList<TempoEvent> tempo{{0, c.bpm}};
        EXPECT_DOUBLE_EQ(leadInSeconds(document, c.firstTick, tempo), c.leadIn) << c.name;
    }
    MusicDocument document;
    document.ppq = 0;
    EXPECT_EQ(leadInSeconds(document, 0, {}), 0.0);
    document.ppq = 480;
    document.timeSignatures = {{1920, 2, 4}, {0, 3, 4}, {0, 6, 8}}; // earliest tick, first of equals
    EXPECT_DOUBLE_EQ(leadInSeconds(document, 0, {}), 1.5);
}

// Each track is sung from its own score, so its lead-in follows its own
// earliest note, wherever the other tracks start; the tempo map is read in
// tick order whatever order it is stored in.
TEST(SungLeadInTest, ATracksLeadInFollowsItsOwnFirstNote)
{
    MusicDocument document;
    document.timeSignatures = {{0, 2, 4}};
    document.tempoMap = {{1920, 150.0}, {0, 60.0}};
    document.tracks = {trackWith({1920, 2400}), trackWith({480, 0}), MusicTrack{}};
    EXPECT_DOUBLE_EQ(trackLeadInSeconds(document, 0), 0.0);
    EXPECT_DOUBLE_EQ(trackLeadInSeconds(document, 1), 2.0);
    EXPECT_DOUBLE_EQ(trackLeadInSeconds(document, 2), 0.0) << "no notes";
    EXPECT_DOUBLE_EQ(trackLeadInSeconds(document, 3), 0.0) << "no such track";
    EXPECT_DOUBLE_EQ(trackLeadInSeconds(document, -1), 0.0);
}

} // namespace
} // namespace orvel
