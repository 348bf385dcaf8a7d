/*
 * Checks the geometry of the time ruler: which bars, beat lines, numbers and tempo markers fall in
 * a given width, and at which x. A layout is built from the model's zoom through of, or directly
 * from points per tick, scroll, width and height. Bars are then asked for with the model, while
 * tempo marks and hit tests take the tempo list as an argument.
 */
#include "editor/editor_fixture.h"
#include "editor/rulers/time_ruler_layout.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace orvel::test {
namespace {

class TimeRulerLayoutTest : public EditorFixture
{
};

TEST_F(TimeRulerLayoutTest, LabelStepFollowsTheBarWidth)
{
    const std::pair<double, int64_t> cases[] = {{200, 1}, {70, 1}, {69.9, 2}, {36, 2}, {35, 4},
                                                {18, 4},  {17, 8}, {9, 8},    {8.9, 16}, {1, 16}};
    for (const auto &[width, step] : cases)
        EXPECT_EQ(TimeRulerLayout::labelStep(width), step) << width;
}

TEST_F(TimeRulerLayoutTest, NarrowBarsNumberEveryFourthAndOnlyThoseAreMajor)
{
    // 1920 ticks per bar at 480 ppq; 20 points per bar.
    model().setPixelsPerBeat(5.0);
    // labelStep(20) is 4, so the multiples of four are numbered, and bar 1 besides. Bar 20 starts
    // at x 380, still within the 400 points.
    const TimeRulerLayout layout = TimeRulerLayout::of(model(), 0.0, 400.0, 38.0);
    QList<int64_t> numbered;
    for (const TimeRulerLayout::Bar &bar : layout.visibleBars(model())) {
        EXPECT_EQ(bar.major, bar.numbered) << bar.number;
        if (bar.numbered)
            numbered.append(bar.number);
    }
    EXPECT_EQ(numbered, (QList<int64_t>{1, 4, 8, 12, 16, 20}));
}

TEST_F(TimeRulerLayoutTest, WideBarsAreAllNumberedWithBeatLinesInside)
{
    model().setPixelsPerBeat(20.0); // 80 points per bar
    // Bars start at x 0, 80 and 160; the first beat line inside the third would be at 180, past
    // the width of 170.
    const TimeRulerLayout layout = TimeRulerLayout::of(model(), 0.0, 170.0, 38.0);
    const QList<TimeRulerLayout::Bar> bars = layout.visibleBars(model());
    ASSERT_GE(bars.size(), 3);
    for (const TimeRulerLayout::Bar &bar : bars) {
        EXPECT_TRUE(bar.numbered);
        EXPECT_TRUE(bar.major);
    }
    EXPECT_EQ(bars[0].beatXs, (QList<double>{20, 40, 60}));
    EXPECT_EQ(bars[1].beatXs, (QList<double>{100, 120, 140}));
    EXPECT_TRUE(bars[2].beatXs.isEmpty()); // beats past the right edge are left out
}

TEST_F(TimeRulerLayoutTest, SignatureLabelOnlyWhereAChangeStartsAfterTickZero)
{
    MusicDocument s = model().document();
    s.timeSignatures = {{0, 4, 4}, {4 * 1920, 3, 4}};
    model().setDocument(s);
    model().setPixelsPerBeat(20.0);
    const TimeRulerLayout layout = TimeRulerLayout::of(model(), 0.0, 800.0, 38.0);
    for (const TimeRulerLayout::Bar &bar : layout.visibleBars(model())) {
        if (bar.number == 5)
            EXPECT_EQ(bar.signatureLabel, QStringLiteral("3/4"));
        else
            EXPECT_FALSE(bar.signatureLabel) << bar.number;
    }
}

TEST_F(TimeRulerLayoutTest, ScrollShiftsEveryXAndTicksNeverGoNegative)
{
    // A tick's x is half the tick less the scroll of 100. tickAt inverts this and drops the
    // fraction: (100.9 + 100) / 0.5 = 401.8 gives 401. At -150 the result would be -100 and is
    // held at 0.
    const TimeRulerLayout layout{0.5, 100.0, 400.0, 38.0};
    EXPECT_DOUBLE_EQ(layout.x(400), 100.0);
    EXPECT_EQ(layout.tickAt(100.0), 400);
    EXPECT_EQ(layout.tickAt(100.9), 401);
    EXPECT_EQ(layout.tickAt(-150.0), 0);
}

TEST_F(TimeRulerLayoutTest, TempoMarkerIsHitWithinTenPoints)
{
    const QList<TempoEvent> tempos{{0, 120.0}, {960, 90.5}};
    const TimeRulerLayout layout{0.1, 0.0, 400.0, 38.0}; // tick 960 at x 96
    // The reach is inclusive on both sides: 86 and 106 are exactly 10 points from 96, while 85 and
    // 107 are 11 away.
    const std::pair<double, std::optional<int64_t>> cases[] = {
        {86.0, 960}, {106.0, 960}, {85.0, std::nullopt}, {107.0, std::nullopt}, {10.0, 0}, {11.0, std::nullopt}};
    for (const auto &[x, tick] : cases) {
        const std::optional<TempoEvent> hit = layout.tempoMarkerAt(tempos, x);
        EXPECT_EQ(hit ? std::optional<int64_t>(hit->tick) : std::nullopt, tick) << x;
    }
    const QList<TimeRulerLayout::TempoMark> marks = layout.visibleTempoMarks(tempos);
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[1].label, QStringLiteral("90"));
}

TEST_F(TimeRulerLayoutTest, LoopLabelNeedsRoomInsideTheRange)
{
    EXPECT_TRUE(TimeRulerLayout::loopLabelFits(0, 100, 40));
    // Twelve points to spare are not enough for a label of 40, and an empty range takes no label,
    // even one of no width.
    EXPECT_FALSE(TimeRulerLayout::loopLabelFits(0, 52, 40));
    EXPECT_FALSE(TimeRulerLayout::loopLabelFits(0, 0, 0));
}

} // namespace
} // namespace orvel::test
