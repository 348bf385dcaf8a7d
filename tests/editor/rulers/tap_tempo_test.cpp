/*
 * Covers two ways of entering a tempo. TapTempo turns the times of successive taps into a tempo,
 * with the clock passed in so that a test can choose the times. TempoField holds the text shown
 * for a tempo: sync fills it, setText edits it, and commit yields a value only if the text was
 * changed and can be read.
 */
#include "editor/rulers/tap_tempo.h"
#include "editor/rulers/tempo_field.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

struct ManualClock
{
    double now = 0.0;
    // The closure keeps a pointer to this object, so the clock must outlive the TapTempo that uses
    // it and must not be moved.
    TapTempo::Clock clock() { return [this] { return now; }; }
};

TEST(TapTempoTest, ASeriesGivesTheTempoOfItsMeanIntervalAndALongPauseRestartsIt)
{
    ManualClock time;
    TapTempo taps(time.clock());
    EXPECT_EQ(taps.tap(), std::nullopt); // 0.0 only starts the series
    time.now = 0.5;
    EXPECT_EQ(taps.tap(), 120.0);
    time.now = 1.0;
    EXPECT_EQ(taps.tap(), 120.0);
    time.now = 3.5; // 2.5 s later: a new series
    EXPECT_EQ(taps.tap(), std::nullopt);
    EXPECT_EQ(taps.taps().size(), 1);
    time.now = 5.5; // exactly 2.0 s still continues it
    EXPECT_EQ(taps.tap(), 30.0);
}

TEST(TapTempoTest, OnlyTheLastEightTapsCount)
{
    ManualClock time;
    TapTempo taps(time.clock());
    for (int i = 0; i < 9; ++i) {
        time.now = 0.5 * i;
        taps.tap();
    }
    // The tenth tap leaves the first two out of the count. With all ten, 4.4 s over nine intervals
    // would round to 123 instead.
    time.now += 0.4;
    // Six intervals of 0.5 s and one of 0.4 s: 60 / 0.4857 = 123.5.
    EXPECT_EQ(taps.tap(), 124.0);
    EXPECT_EQ(taps.taps().size(), TapTempo::kMaxTaps);
}

TEST(TapTempoTest, TapsFasterThanTheCeilingGiveItAndSimultaneousTapsChangeNothing)
{
    ManualClock time;
    TapTempo taps(time.clock());
    taps.tap();
    EXPECT_EQ(taps.tap(), std::nullopt); // no time passed: mean 0
    // The mean is now at most 0.1 s, which is 600 beats per minute or more, so the result is cut
    // to the ceiling.
    time.now = 0.1;
    EXPECT_EQ(taps.tap(), TapTempo::kMaxBpm);
}

TEST(TempoFieldTest, OnlyAWholeFiniteNumberIsRead)
{
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *text;
        double value; // NaN: unreadable
    };
    const Case cases[] = {
        {"95.5", 95.5}, {"500", 500}, {"5", 5}, {"+90", 90}, {"1.2e2", 120},
        {"abc", nothing}, {"", nothing}, {" 90", nothing}, {"90 ", nothing}, {"95,5", nothing},
        {"nan", nothing}, {"inf", nothing}, {"-infinity", nothing}, {"1e999", nothing}, {"90bpm", nothing},
    };
    for (const Case &c : cases) {
        const std::optional<double> parsed = TempoField::parse(QString::fromUtf8(c.text));
        // NaN equals nothing, itself included, so the marker has to be found with isnan.
        if (std::isnan(c.value))
            EXPECT_EQ(parsed, std::nullopt) << c.text;
        else
            EXPECT_EQ(parsed, c.value) << c.text;
    }
    // A NUL cannot go into the table above, where it would end the C string at 90 and the case
    // would test something else.
    EXPECT_EQ(TempoField::parse(QStringLiteral("90") + QChar(0) + QStringLiteral("5")), std::nullopt);
}

TEST(TempoFieldTest, CommitsOnlyAChangedReadableTextHeldToTheRange)
{
    TempoField field;
    field.sync(130.6);
    EXPECT_EQ(field.text(), QStringLiteral("130"));
    EXPECT_EQ(field.commit(), std::nullopt); // untouched: the song keeps 130.6

    const std::pair<const char *, std::optional<double>> cases[] = {
        {"95.5", 95.5}, {"500", 400.0}, {"5", 20.0}, {"abc", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        // Puts the field back to an untouched 130, so no case depends on the text of the one
        // before.
        field.sync(130.6);
        field.setText(QString::fromUtf8(text));
        EXPECT_EQ(field.commit(), expected) << text;
    }
    field.sync(500.0); // an imported tempo above the range is not pulled in by a close
    EXPECT_EQ(field.commit(), std::nullopt);
}

TEST(TempoFieldTest, ShowsWhatIsWrittenAtTheStartOfTheSong)
{
    MusicDocument song;
    EXPECT_EQ(TempoField::displayedTempo(song), 120.0);
    song.tempoMap = {{1920, 90.0}, {0, 100.0}};
    EXPECT_EQ(TempoField::displayedTempo(song), 100.0); // the one at tick 0, not the first stored
    // With nothing at tick 0 the earliest event counts, whatever the stored order.
    song.tempoMap = {{1920, 90.0}, {960, 80.0}};
    EXPECT_EQ(TempoField::displayedTempo(song), 80.0);
    song.tempoMap.clear();
    EXPECT_EQ(TempoField::displayedTempo(song), 120.0);

    song.timeSignatures = {{1920, 3, 4}, {0, 17, 32}};
    EXPECT_EQ(TempoField::displayedTimeSignature(song), std::make_pair(int64_t(17), int64_t(32)));
    song.timeSignatures.clear();
    EXPECT_EQ(TempoField::displayedTimeSignature(song), std::make_pair(int64_t(4), int64_t(4)));
}

} // namespace
} // namespace orvel
