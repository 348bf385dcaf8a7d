/*
 * Checks that note lengths convert to ticks for a given number of ticks per quarter note, and that
 * their text forms read back.
 */
#include "model/quantize_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(QuantizeValueTest, TicksAtTheUsualResolution)
{
    const int64_t expected[] = {1920, 960, 480, 240, 120, 60, 640, 320};
    const QList<QuantizeValue> &values = allQuantizeValues();
    ASSERT_EQ(values.size(), 8);
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(ticks(values[i], 480), expected[i]) << rawValue(values[i]).toStdString();
}

TEST(QuantizeValueTest, TicksAtTinyAndHugeResolutions)
{
    // At one tick per quarter, Sixteenth, ThirtySecond and TripletE come to less than one tick and
    // are raised to 1, but Eighth gives 0.
    EXPECT_EQ(ticks(QuantizeValue::Sixteenth, 1), 1);
    EXPECT_EQ(ticks(QuantizeValue::ThirtySecond, 1), 1);
    EXPECT_EQ(ticks(QuantizeValue::TripletE, 1), 1);
    EXPECT_EQ(ticks(QuantizeValue::Eighth, 1), 0);
    EXPECT_EQ(ticks(QuantizeValue::TripletE, 2), 1);
    EXPECT_EQ(ticks(QuantizeValue::TripletQ, 2), 2);
    const int64_t max = std::numeric_limits<int64_t>::max();
    // Four times max cannot be represented, so the result stays at max. The TripletQ result, 4/3
    // of its input, does fit, although multiplying by 4 before dividing would overflow.
    EXPECT_EQ(ticks(QuantizeValue::Whole, max), max);
    EXPECT_EQ(ticks(QuantizeValue::TripletQ, max / 4 * 3), max / 4 * 4);
}

TEST(QuantizeValueTest, RawValues)
{
    for (QuantizeValue value : allQuantizeValues())
        EXPECT_EQ(quantizeValueFromRawValue(rawValue(value)), value);
    EXPECT_EQ(quantizeValueFromRawValue(QStringLiteral("1/4T")), QuantizeValue::TripletQ);
    EXPECT_EQ(quantizeValueFromRawValue(QStringLiteral("1/4t")), std::nullopt);
    EXPECT_EQ(quantizeValueFromRawValue(QString()), std::nullopt);
}

} // namespace
} // namespace orvel
