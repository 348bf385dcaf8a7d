/*
 * Checks the position, time and tempo of the transport readout, both as a set taken from the model
 * at its playhead and through the helpers that format a time or choose a tempo.
 */
#include "editor/transport/transport_readout_texts.h"
#include "editor/editor_fixture.h"

namespace orvel::test {
namespace {

using ReadoutTest = EditorFixture;

TEST_F(ReadoutTest, ANewSongStartsAtTheFirstBeatAtTheDefaultTempo)
{
    model().setDocument(MusicDocument{});
    const TransportReadoutTexts texts = TransportReadoutTexts::at(model());
    EXPECT_EQ(texts.position, QStringLiteral("1.1"));
    EXPECT_EQ(texts.time, QStringLiteral("0:00.0"));
    EXPECT_EQ(texts.tempo, QStringLiteral("♩=120"));
}

TEST(TransportReadoutTextsTest, TimeIsRoundedToTenthsBeforeMinutesAreSplitOff)
{
    // 59.96 is first rounded to 60.0 and then split into 1:00.0; split first, it would read
    // 0:60.0. Minutes run on past 59, and negative or NaN times read as zero.
    const std::pair<double, const char *> cases[] = {
        {0.0, "0:00.0"},  {65.0, "1:05.0"},  {125.5, "2:05.5"}, {59.96, "1:00.0"},
        {59.94, "0:59.9"}, {-3.0, "0:00.0"}, {std::nan(""), "0:00.0"}, {3600.04, "60:00.0"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(TransportReadoutTexts::timeText(seconds), QString::fromUtf8(text)) << seconds;
    EXPECT_FALSE(TransportReadoutTexts::timeText(1e300).isEmpty());
}

TEST_F(ReadoutTest, TempoIsTheLastChangeAtOrBeforeThePlayheadByTick)
{
    MusicDocument song;
    // Stored out of order, as some imports leave it.
    song.tempoMap = {{1920, 90.0}, {0, 120.0}, {3840, 99.9}};
    model().setDocument(song);
    // A change counts from its own tick, so 1919 still gives 120 and 1920 gives 90. The tempo 99.9
    // is cut to 99, not rounded.
    const std::pair<int64_t, const char *> cases[] = {
        {0, "♩=120"}, {1919, "♩=120"}, {1920, "♩=90"}, {3839, "♩=90"}, {5000, "♩=99"},
    };
    for (const auto &[tick, text] : cases) {
        model().setPlayheadTick(tick);
        EXPECT_EQ(TransportReadoutTexts::at(model()).tempo, QString::fromUtf8(text)) << tick;
    }

    song.tempoMap = {{960, 140.0}}; // only a change after the playhead
    model().setDocument(song);
    model().setPlayheadTick(0);
    // Before the first change that change's tempo applies; an empty map gives 120.
    EXPECT_EQ(TransportReadoutTexts::at(model()).tempo, QStringLiteral("♩=140"));
    EXPECT_EQ(TransportReadoutTexts::tempoText({}, 0), QStringLiteral("♩=120"));
}

} // namespace
} // namespace orvel::test
