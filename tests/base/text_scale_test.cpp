/*
 * Checks a text size setting with three steps: how it scales fonts and window sizes, how it reads
 * its stored value and when it writes and signals. The settings objects from freshDefaults share
 * one store, so a value written through one is seen by a scale made later. What was stored is
 * checked through reread, apart from the scale's own state.
 */
#include "base/text_scale.h"

#include "settings_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using Size = TextScale::Size;

namespace {

class TextScaleTest : public orvel::testing::SettingsFixture {
protected:
    // The settings object is also kept in m_defaults, so that a test can change the stored value
    // behind the scale's back.
    std::unique_ptr<TextScale> makeScale()
    {
        m_defaults = freshDefaults();
        return std::make_unique<TextScale>(m_defaults);
    }

    std::shared_ptr<QSettings> m_defaults;
};

TEST_F(TextScaleTest, RoundsScaledFontSizesHalfAwayFromZero)
{
    // Large multiplies by 1.15 and XLarge by 1.3 before rounding. A base of 10 gives 11.5 and so
    // 12 at Large, and 15 gives 19.5 and so 20 at XLarge. Standard rounds as well, so 7.5 becomes
    // 8.
    const struct {
        double base;
        double large;
        double xLarge;
    } cases[] = {
        {10, 12, 13}, {11, 13, 14}, {12, 14, 16}, {13, 15, 17}, {14, 16, 18},
        {15, 17, 20}, {17, 20, 22}, {20, 23, 26}, {7.5, 9, 10},  {58, 67, 75},
    };
    auto scale = makeScale();
    for (const auto &c : cases) {
        scale->setSize(Size::Standard);
        EXPECT_EQ(scale->fontSize(c.base), std::round(c.base)) << c.base;
        scale->setSize(Size::Large);
        EXPECT_EQ(scale->fontSize(c.base), c.large) << c.base;
        scale->setSize(Size::XLarge);
        EXPECT_EQ(scale->fontSize(c.base), c.xLarge) << c.base;
    }
}

TEST_F(TextScaleTest, WindowSizesScaleWithoutRounding)
{
    auto scale = makeScale();
    EXPECT_DOUBLE_EQ(scale->scaled(420), 420);
    scale->setSize(Size::Large);
    EXPECT_DOUBLE_EQ(scale->scaled(420), 483);
    // The same 13 that fontSize rounds to 15 stays 14.95 here.
    EXPECT_DOUBLE_EQ(scale->scaled(13), 14.95);
    scale->setSize(Size::XLarge);
    EXPECT_DOUBLE_EQ(scale->scaled(900), 1170);
}

TEST_F(TextScaleTest, ReadsOnlyTheExactStoredValues)
{
    const struct {
        const char *stored;
        Size expected;
    } cases[] = {
        {"standard", Size::Standard}, {"large", Size::Large},     {"xLarge", Size::XLarge},
        {"XLarge", Size::Standard},   {"medium", Size::Standard}, {"", Size::Standard},
    };
    for (const auto &c : cases) {
        // The value is stored before the scale is made, as a start of the program would find it.
        // Another case or an unknown word falls back to Standard.
        freshDefaults()->setValue(QLatin1String(TextScale::kSettingsKey), c.stored);
        EXPECT_EQ(makeScale()->size(), c.expected) << c.stored;
    }
}

TEST_F(TextScaleTest, NoStoredValueMeansStandardAndStaysUnwritten)
{
    auto scale = makeScale();
    EXPECT_EQ(scale->size(), Size::Standard);
    EXPECT_EQ(scale->fontSize(13), 13);
    EXPECT_FALSE(reread().contains(QLatin1String(TextScale::kSettingsKey)));
}

TEST_F(TextScaleTest, EveryAssignmentIsStoredButOnlyAChangeIsAnnounced)
{
    auto scale = makeScale();
    QSignalSpy changes(scale.get(), &TextScale::sizeChanged);

    scale->setSize(Size::XLarge);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<Size>(), Size::XLarge);
    EXPECT_EQ(reread().value(QLatin1String(TextScale::kSettingsKey)).toString(), "xLarge");

    // With the key removed from the store, setting the same size again must write it back although
    // the scale sees no change. Without the removal the stored text would prove nothing about the
    // second write.
    m_defaults->remove(QLatin1String(TextScale::kSettingsKey));
    m_defaults->sync();
    scale->setSize(Size::XLarge);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(reread().value(QLatin1String(TextScale::kSettingsKey)).toString(), "xLarge");

    TextScale restarted(freshDefaults());
    EXPECT_EQ(restarted.size(), Size::XLarge);
}

} // namespace
