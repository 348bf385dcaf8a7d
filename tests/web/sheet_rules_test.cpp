/*
 * Checks two small rules without any widgets: how much of a notice body is visible and whether
 * more lies below, and when feedback text may be sent.
 */
#include "web/feedback_form_rule.h"
#include "web/notice_body_measure.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(NoticeBodyMeasureTest, OverflowAndMoreBelow)
{
    struct Case {
        double height, scrolled;
        bool overflows, moreBelow;
        double area;
    };
    // The area is capped at 360, with one unit of slack: 361 does not overflow, 362 does. At
    // height 800 the scroll ends at 440, so 438 still has more below and 439 has not. A scroll of
    // -40 is not kept negative.
    const Case cases[] = {
        {0, 0, false, false, 0},         {200, 0, false, false, 200},
        {360, 0, false, false, 360},     {361, 0, false, false, 360},
        {362, 0, true, true, 360},       {800, 438, true, true, 360},
        {800, 439, true, false, 360},    {800, -40, true, true, 360},
    };
    for (const Case &c : cases) {
        NoticeBodyMeasure m;
        m.bodyHeight = c.height;
        m.setScrolled(c.scrolled);
        EXPECT_GE(m.bodyScrolled, 0);
        EXPECT_EQ(m.overflows(), c.overflows) << c.height;
        EXPECT_EQ(m.moreBelow(), c.moreBelow) << c.height << " " << c.scrolled;
        EXPECT_EQ(m.areaHeight(), c.area);
    }
}

TEST(FeedbackFormRuleTest, SendRule)
{
    EXPECT_FALSE(FeedbackFormRule::canSend(false, QString()));
    EXPECT_FALSE(FeedbackFormRule::canSend(false, QStringLiteral(" \n\t")));
    EXPECT_TRUE(FeedbackFormRule::canSend(false, QString(5000, QLatin1Char('a'))));
    EXPECT_FALSE(FeedbackFormRule::canSend(false, QString(5001, QLatin1Char('a'))));
    // The limit counts UTF-8 bytes, three for this character: 1667 x 3 = 5001 is over 5000, 1666 x
    // 3 = 4998 fits.
    EXPECT_FALSE(FeedbackFormRule::canSend(false, QStringLiteral("あ").repeated(1667)));
    EXPECT_TRUE(FeedbackFormRule::canSend(false, QStringLiteral("あ").repeated(1666)));
    EXPECT_FALSE(FeedbackFormRule::canSend(true, QStringLiteral("text")));
    EXPECT_EQ(FeedbackFormRule::byteCount(QStringLiteral(" あ ")), 5);
}

} // namespace
