/*
 * Checks the short texts that show a run's progress: time left, percentages and clock readouts.
 * Each function turns numbers straight into text, and the tests concentrate on cutting, on minutes
 * past 60 and on values that are not finite. The time left also depends on the interface language,
 * which is shared by the process.
 */
#include "synthesis/synthesis_progress_text.h"

#include "base/app_language.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

class SynthesisProgressTextTest : public ::testing::Test {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
    // Put back here as well, so that a test which stops while English is set does not pass it on
    // to other suites.
    void TearDown() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
};

TEST_F(SynthesisProgressTextTest, RemainingTimeCutsToWholeSecondsWithoutHours)
{
    // Fractions are cut, not rounded: 125.7 seconds is 2 minutes and 5 seconds. Minutes run on
    // past 60, so 3725 gives 62 minutes (3720) and 5 seconds.
    const struct {
        std::optional<double> eta;
        const char *ja;
        const char *en;
    } cases[] = {
        {std::nullopt, "計算中...", "Calculating…"},
        {0.0, "残り約 0秒", "About 0 sec left"},
        {59.9, "残り約 59秒", "About 59 sec left"},
        {60.0, "残り約 1分 0秒", "About 1 min 0 sec left"},
        {125.7, "残り約 2分 5秒", "About 2 min 5 sec left"},
        {3725.0, "残り約 62分 5秒", "About 62 min 5 sec left"},
        // Outside the range a run reports: no estimate, or nothing left.
        {std::numeric_limits<double>::quiet_NaN(), "計算中...", "Calculating…"},
        {std::numeric_limits<double>::infinity(), "計算中...", "Calculating…"},
        {-3.0, "残り約 0秒", "About 0 sec left"},
    };
    for (const auto &c : cases) {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        EXPECT_EQ(SynthesisProgressText::remaining(c.eta), QString::fromUtf8(c.ja))
            << c.eta.value_or(-1);
        AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
        EXPECT_EQ(SynthesisProgressText::remaining(c.eta), QString::fromUtf8(c.en))
            << c.eta.value_or(-1);
    }
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    // The finished flag goes before the estimate, whether there is one or not.
    EXPECT_EQ(SynthesisProgressText::remaining(12.0, true), QStringLiteral("完了"));
    EXPECT_EQ(SynthesisProgressText::remaining(std::nullopt, true), QStringLiteral("完了"));
}

TEST_F(SynthesisProgressTextTest, PercentagesAndClockReadouts)
{
    EXPECT_EQ(SynthesisProgressText::wholePercent(42.4), QStringLiteral("42%"));
    EXPECT_EQ(SynthesisProgressText::wholePercent(0), QStringLiteral("0%"));
    // Values above 100 are shown as they come and not held at 100.
    EXPECT_EQ(SynthesisProgressText::wholePercent(130), QStringLiteral("130%"));
    EXPECT_EQ(SynthesisProgressText::tenthPercent(100), QStringLiteral("100.0%"));
    EXPECT_EQ(SynthesisProgressText::tenthPercent(42.44), QStringLiteral("42.4%"));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Seconds always take two digits and minutes have no upper limit. A clock has no wording for
    // an unknown time, so NaN and both infinities read 0:00, as does a time below zero.
    const struct {
        double seconds;
        const char *shown;
    } clocks[] = {
        {0, "0:00"},   {7.99, "0:07"}, {65.9, "1:05"}, {3725, "62:05"},
        {-0.5, "0:00"}, {nan, "0:00"},  {inf, "0:00"},  {-inf, "0:00"},
    };
    for (const auto &c : clocks)
        EXPECT_EQ(SynthesisProgressText::clock(c.seconds), QLatin1String(c.shown)) << c.seconds;
    // Both parts follow the clock's rules: 7.2 is cut to 0:07, and 92 is 60 + 32, so 1:32.
    EXPECT_EQ(SynthesisProgressText::readout(7.2, 92.0), QStringLiteral("0:07/1:32"));
    EXPECT_EQ(SynthesisProgressText::readout(0, 0), QStringLiteral("0:00/0:00"));
}

} // namespace
} // namespace orvel
