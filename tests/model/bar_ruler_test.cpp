/*
 * Checks how a BarRuler turns a tick into a bar number, the tick where that bar starts and the
 * length of a beat, given the ticks per quarter note and a list of time signatures. A signature
 * takes effect only at a bar line, so the ruler walks from signature to signature and rounds each
 * change up to the next bar start. Other cases cover repaired input, values near the int64_t
 * limits, a long signature list and the text label of a position.
 */
#include "japanese_language_fixture.h"
#include "model/bar_ruler.h"
#include "model/ticks.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(BarRulerTest, SignatureChangeInsideABarWaitsForTheNextBarLine)
{
    // A 4/4 bar is 4 * 480 = 1920 ticks, so the change at 1000 falls inside bar 1 and waits until
    // 1920. From there a 3/4 bar is 1440 ticks, which puts bar 3 at 3360.
    const BarRuler ruler(480, {{0, 4, 4}, {1000, 3, 4}});
    EXPECT_EQ(ruler.locate(1919), (BarPosition{1, 0, 480}));
    EXPECT_EQ(ruler.locate(1920), (BarPosition{2, 1920, 480}));
    EXPECT_EQ(ruler.locate(3359), (BarPosition{2, 1920, 480}));
    EXPECT_EQ(ruler.locate(3360), (BarPosition{3, 3360, 480}));
}

TEST(BarRulerTest, SignatureOnABarLine)
{
    // Tick 2000 lies inside bar 2, which keeps its 4/4 length and ends at 3840, where 3/4 begins.
    // Reading the list unsorted would let 3/4 govern from the start.
    const BarRuler ruler(480, {{2000, 3, 4}, {0, 4, 4}}); // stored out of order
    EXPECT_EQ(ruler.locate(1920), (BarPosition{2, 1920, 480}));
    EXPECT_EQ(ruler.locate(3839), (BarPosition{2, 1920, 480}));
    EXPECT_EQ(ruler.locate(3840), (BarPosition{3, 3840, 480}));
}

TEST(BarRulerTest, FirstSignatureGovernsFromTickZero)
{
    // The only signature stands at 960 but counts from tick 0, so bar 1 is 3 * 480 = 1440 ticks
    // with no 4/4 bar assumed before it.
    const BarRuler ruler(480, {{960, 3, 4}});
    EXPECT_EQ(ruler.locate(1440), (BarPosition{2, 1440, 480}));
    EXPECT_EQ(ruler.firstBarTicks(), 1440);
}

TEST(BarRulerTest, NegativeAndZeroTicks)
{
    const BarRuler ruler(480, {});
    EXPECT_EQ(ruler.barNumber(0), 1);
    EXPECT_EQ(ruler.barNumber(-100), 1);
    EXPECT_EQ(ruler.locate(-100), (BarPosition{1, 0, 480}));
    EXPECT_EQ(ruler.signatures().size(), 1); // empty list becomes 4/4
}

TEST(BarRulerTest, SanitisesAndKeepsEqualTicksInOrder)
{
    // Each value is out of range and gets replaced: ppq 0 becomes 1, numerator 0 becomes 1 and 100
    // becomes 64, and denominator 3 becomes 4.
    const BarRuler ruler(0, {{0, 0, 3}, {0, 100, 8}});
    EXPECT_EQ(ruler.ppq(), 1);
    ASSERT_EQ(ruler.signatures().size(), 2);
    EXPECT_EQ(ruler.signatures()[0].numerator, 1);
    EXPECT_EQ(ruler.signatures()[0].denominator, 4);
    EXPECT_EQ(ruler.signatures()[1].numerator, 64);
    // Of two signatures at one tick the last in the list governs.
    EXPECT_EQ(ruler.firstBarTicks(), BarRuler::ticksPerBar(1, {0, 64, 8}));
}

// Values a song file may hold: the walk must end and nothing may overflow
// (the sanitiser build turns any signed overflow into a failure).
TEST(BarRulerTest, ExtremeValuesEndAndStayInRange)
{
    struct Case {
        int64_t ppq;
        QList<TimeSignatureEvent> signatures;
    };
    // With ppq at kMax, multiplying out the length of a 64/1 bar does not fit in int64_t. Other
    // rows place signatures at the limits, where rounding up to the next bar line could pass kMax.
    const Case cases[] = {
        {kMax, {{0, 64, 1}, {kMax, 3, 4}}},
        {kMax, {{0, 4, 4}, {tickCeiling, 3, 4}, {kMax - 1, 5, 8}}},
        {1, {{kMin, 4, 4}, {kMax, 3, 4}, {kMax, 2, 4}}},
        {1, {{0, 1, 32}, {kMax, 3, 4}}},
        {kMax / 3, {{0, 64, 1}, {5, 1, 32}, {kMax / 2, 7, 8}}},
        {480, {{0, 4, 4}, {kMax, 3, 4}}},
    };
    for (const Case &c : cases) {
        const BarRuler ruler(c.ppq, c.signatures);
        // Exact positions are not compared, only what must hold for any input: bars count from 1
        // and a bar starts between 0 and the tick asked for. A beat is at least 1 tick, although
        // at ppq 1 a 1/32 beat is 4 / 32 of a tick, which integer division alone would make 0.
        for (const int64_t tick : {int64_t(0), int64_t(1), tickCeiling, kMax / 2, kMax - 1, kMax}) {
            const BarPosition position = ruler.locate(tick);
            EXPECT_GE(position.bar, 1);
            EXPECT_GE(position.barStartTick, 0);
            EXPECT_LE(position.barStartTick, tick);
            EXPECT_GE(position.ticksPerBeat, 1);
        }
    }
}

TEST(BarRulerTest, ManySignaturesWalkOncePerSignature)
{
    QList<TimeSignatureEvent> signatures;
    for (int64_t i = 0; i < 10000; ++i)
        signatures.append({i * 1920, i % 2 ? 3 : 4, 4});
    // Reaching kMax spans more than 4e15 bars, so a walk that steps bar by bar would not finish;
    // whole stretches between signatures have to be divided out.
    const BarRuler ruler(480, signatures);
    EXPECT_GT(ruler.barNumber(kMax), 10000);
}

TEST(BarRulerTest, BeatText)
{
    EXPECT_EQ(BarRuler::beatText(1.0), QStringLiteral("1"));
    EXPECT_EQ(BarRuler::beatText(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(BarRuler::beatText(2.25), QStringLiteral("2.25"));
    EXPECT_EQ(BarRuler::beatText(10.0), QStringLiteral("10"));
}

using BarRulerLabelTest = JapaneseLanguageFixture;

TEST_F(BarRulerLabelTest, PositionLabel)
{
    const BarRuler sixEight(480, {{0, 6, 8}});
    EXPECT_EQ(sixEight.ticksPerBar(480, {0, 6, 8}), 1440);
    EXPECT_EQ(sixEight.locate(1800).ticksPerBeat, 240);
    // In 6/8 a beat is an eighth, 480 * 4 / 8 = 240 ticks, and a bar is 1440. Tick 1800 is 360
    // ticks into bar 2, or 1.5 beats, and beats count from 1, hence 2.5.
    EXPECT_EQ(sixEight.positionLabel(1800), QStringLiteral("2小節目2.5拍"));
    EXPECT_EQ(BarRuler(480, {}).positionLabel(0), QStringLiteral("1小節目1拍"));
    EXPECT_EQ(BarRuler(480, {}).positionLabel(-50), QStringLiteral("1小節目1拍"));
}

} // namespace
} // namespace orvel
