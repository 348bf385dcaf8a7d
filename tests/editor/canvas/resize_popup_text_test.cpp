#include "editor/canvas/resize_popup_text.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(ResizePopupTextTest, NamesTheNoteValueExactlyNearlyOrNotAtAll)
{
    struct Case
    {
        int64_t ticks;
        int64_t ppq;
        const char *text;
    };
    const Case cases[] = {
        {480, 480, "1/4  (480 tk)"},
        {720, 480, "1/4.  (720 tk)"},    // dotted quarter
        {500, 480, "≈ 1/4  (500 tk)"},   // 4 % off
        {160, 480, "1/8T  (160 tk)"},    // eighth triplet
        {90, 480, "90 tk"},              // nearest is 1/16T, 12.5 % off
        {1920, 480, "1  (1920 tk)"},     // a whole note wins over everything later in the table
        {0, 480, "0 tk"},
        {480, 0, "480 tk"},              // no usable ppq
    };
    for (const Case &c : cases)
        EXPECT_EQ(resizePopupText(c.ticks, c.ppq), QString::fromUtf8(c.text)) << c.ticks << " @ " << c.ppq;
}

} // namespace
} // namespace orvel
