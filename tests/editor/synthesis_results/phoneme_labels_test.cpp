/*
 * Checks where placePhonemeLabels puts phoneme labels and which ones it drops. The layout reaches
 * the function through callbacks in a PhonemeLabelContext, so the tests replace the real view with
 * simple arithmetic and can work out each position by hand. Phonemes are given in time order, and
 * a label's fate depends on its symbol, on whether it has a row, and on the last label kept on
 * that row.
 */
#include "editor/synthesis_results/phoneme_labels.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Phoneme times are whole units of 1/10,000,000 s; the helper below takes seconds and converts
// them.
constexpr int64_t kUnits = 10'000'000;

Phoneme phoneme(double start, double end, const char *symbol)
{
    return {int64_t(start * kUnits), int64_t(end * kUnits), QString::fromLatin1(symbol)};
}

// 100 points per second of score time; every label sits on a row with top 100
// and is 6 points wide.
PhonemeLabelContext context(double offsetSec = 0.0)
{
    PhonemeLabelContext c;
    // This and xAtSeconds have to stay inverses of each other: 1.5 s is x = 150 and back.
    c.axis.secondsAtX = [](double x) { return x / 100.0; };
    c.axis.xAtSeconds = [](double s) { return s * 100.0; };
    c.axis.neutrinoOffsetSec = offsetSec;
    c.rowTop = [](double, double) { return std::optional<double>(100.0); };
    c.textWidth = [](const QString &) { return 6.0; };
    return c;
}

TEST(PhonemeLabelsTest, ALabelSitsAtItsStartInScoreTime)
{
    // The negative start values show whether rowTop was asked at all.
    double askedScore = -1.0;
    double askedNeutrino = -1.0;
    PhonemeLabelContext c = context(0.2);
    c.rowTop = [&](double score, double neutrino) {
        askedScore = score;
        askedNeutrino = neutrino;
        return std::optional<double>(100.0);
    };
    // With an offset of 0.2 s the start at 1.2 is 1.0 in score time. The row is asked for at the
    // phoneme's middle, (1.2 + 1.4) / 2 = 1.3, passed as 1.1 in score time and as 1.3 without the
    // shift.
    const QList<PhonemeLabel> labels = placePhonemeLabels({phoneme(1.2, 1.4, "a")}, c);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_NEAR(labels.first().x, 100.0, 1e-9); // 1.0 s of score time
    EXPECT_NEAR(askedScore, 1.1, 1e-9);
    EXPECT_NEAR(askedNeutrino, 1.3, 1e-9);
    EXPECT_DOUBLE_EQ(labels.first().labelY, 88.0);
    // The box starts 2 to the right of the label's x and is 6 + 4 = 10 wide; its top lies 12 above
    // the row top of 100.
    EXPECT_EQ(labels.first().box, QRectF(labels.first().x + 2.0, 88.0, 10.0, 11.0));
    EXPECT_TRUE(labels.first().vowel);
}

TEST(PhonemeLabelsTest, SkipsSilenceBreathAndClosureAndShowsAPauseAsASlash)
{
    const QList<Phoneme> rows{phoneme(0.0, 0.5, "sil"), phoneme(0.5, 1.0, "br"), phoneme(1.0, 1.5, "cl"),
                              phoneme(1.5, 2.0, "pau"), phoneme(2.0, 2.5, "k"), phoneme(2.5, 3.0, "N")};
    const QList<PhonemeLabel> labels = placePhonemeLabels(rows, context());
    // Three of the six rows are dropped. N counts as a vowel, the pause does not.
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0].text, QStringLiteral("/"));
    EXPECT_FALSE(labels[0].vowel);
    EXPECT_EQ(labels[1].text, QStringLiteral("k"));
    EXPECT_FALSE(labels[1].vowel);
    EXPECT_EQ(labels[2].text, QStringLiteral("N"));
    EXPECT_TRUE(labels[2].vowel);
}

TEST(PhonemeLabelsTest, OnOneLineALabelTooCloseToTheLastOneIsLeftOut)
{
    struct Case
    {
        double secondStart; // seconds; the first phoneme starts at 1.0
        bool kept;
    };
    // The first box spans 102 ... 112; the next one needs its box at 113 or later.
    const Case cases[] = {{1.03, false}, {1.10, false}, {1.11, true}, {1.20, true}};
    // A start of 1.10 puts the second box at 112, touching the first, and it is left out; 1.11
    // puts it at 113.
    for (const Case &c : cases) {
        const QList<PhonemeLabel> labels =
            placePhonemeLabels({phoneme(1.0, c.secondStart, "k"), phoneme(c.secondStart, 2.0, "a")}, context());
        EXPECT_EQ(labels.size(), c.kept ? 2 : 1) << c.secondStart;
    }

    // A left-out label does not block the one after it: the kept one does.
    const QList<PhonemeLabel> chain = placePhonemeLabels(
        {phoneme(1.0, 1.03, "k"), phoneme(1.03, 1.11, "a"), phoneme(1.11, 1.2, "s")}, context());
    // Measured against the dropped box, 105 ... 115, the last one at 113 would be lost too.
    ASSERT_EQ(chain.size(), 2);
    EXPECT_EQ(chain[1].text, QStringLiteral("s"));

    // Labels on different lines never collide.
    PhonemeLabelContext twoLines = context();
    // The phonemes' middles decide: 1.015 falls on the row at 100, 1.065 on the row at 140. On a
    // shared row a start of 1.03 was dropped.
    twoLines.rowTop = [](double score, double) { return std::optional<double>(score < 1.02 ? 100.0 : 140.0); };
    EXPECT_EQ(placePhonemeLabels({phoneme(1.0, 1.03, "k"), phoneme(1.03, 1.1, "a")}, twoLines).size(), 2);
}

TEST(PhonemeLabelsTest, APhonemeWithoutARowIsLeftUnlabelled)
{
    PhonemeLabelContext c = context();
    c.rowTop = [](double, double) { return std::nullopt; };
    EXPECT_TRUE(placePhonemeLabels({phoneme(0.0, 1.0, "a")}, c).isEmpty());
}

} // namespace
} // namespace orvel
