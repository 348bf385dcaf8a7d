/*
 * Checks which percentage and stage are read from a program's output lines, and how the remaining
 * time is estimated from them. The parser asks a function for the time, so the tests move the
 * clock by changing a number and need not wait.
 */
#include "base/app_language.h"
#include "synthesis/progress_parser.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

class ProgressParserTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    double now = 100;
    ProgressParser parser{[this] { return now; }};
};

TEST_F(ProgressParserTest, ReadsPercentagesCountersAndKeywords)
{
    struct Case {
        const char *line;
        std::optional<double> percentage;
        const char *stage;
    };
    // A written percentage wins over a counter: \"40% [1/4]\" gives 40, not 25. It is capped at
    // 100, while the counter [5/4] gives 125. [0/0] cannot be divided, so the keyword nsf supplies
    // 95.
    const Case cases[] = {
        {"0% 合成開始...", 0, ""},
        {"5% MusicXMLtoLabel 変換中...", 5, "ラベル変換"},
        {"25% ニューラル推論開始...", 25, ""},
        {"step 12.5 % done", 12.5, ""},
        {"150%", 100, ""},
        {"[3/4] running", 75, ""},
        {"[5/4] running", 125, ""},
        {"[0/0] nsf", 95, "NSFボコーダー"},
        {"40% [1/4]", 40, ""},
        {"running nsf now", 95, "NSFボコーダー"},
        {"timing by NEUTRINO", 25, "タイミング"},
        {"10% neutrino 起動中（--skip-timing）...", 10, "タイミング"},
        {"writing /tmp/out/output.wav", 100, "出力"},
        {"nothing to see here", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        // A new parser for each line keeps one case's progress out of the next.
        ProgressParser fresh([] { return 0.0; });
        const auto info = fresh.parse(QString::fromUtf8(c.line));
        ASSERT_EQ(info.has_value(), c.percentage.has_value()) << c.line;
        if (!info)
            continue;
        EXPECT_DOUBLE_EQ(info->percentage, *c.percentage) << c.line;
        EXPECT_EQ(info->stage, QString::fromUtf8(c.stage)) << c.line;
    }
}

TEST_F(ProgressParserTest, EstimatesRemainingTimeFromTheFirstProgressLine)
{
    EXPECT_FALSE(parser.parse(QStringLiteral("plain text")).has_value());
    // A line without progress does not start the clock.
    EXPECT_FALSE(parser.hasStarted());

    const auto start = parser.parse(QStringLiteral("0% 合成開始..."));
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->eta.has_value()); // no estimate at 1% or less

    now += 30;
    const auto half = parser.parse(QStringLiteral("50%"));
    ASSERT_TRUE(half && half->eta);
    // 50% took 30 seconds, so the other 50% should take 30 more.
    EXPECT_DOUBLE_EQ(*half->eta, 30.0);
    EXPECT_DOUBLE_EQ(parser.lastPercentage(), 50.0);

    now += 30;
    const auto past = parser.parse(QStringLiteral("[5/4]")); // 125 %: never negative
    ASSERT_TRUE(past && past->eta);
    // 60 seconds for 125% would put the end 12 seconds in the past (60 / 1.25 = 48), so the
    // estimate stops at 0.
    EXPECT_DOUBLE_EQ(*past->eta, 0.0);
}

} // namespace
} // namespace orvel
