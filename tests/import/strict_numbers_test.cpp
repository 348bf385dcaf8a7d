/*
 * Pins the strict reading of numbers from text, where a text counts as a whole or not at all, and
 * the short texts made for places. The integer reader takes two paths: plain integers are kept
 * exactly, while decimals and exponents go through a double and are then rounded and held to the
 * tick ceiling.
 */
#include "import/strict_numbers.h"

#include <cmath>
#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(StrictNumbersTest, StrictDoubleReadsWholeTextsOnly)
{
    // Spaces around the number are ignored but not inside it. Hexadecimal, decimal commas,
    // full-width digits and the words inf and nan are refused, and so is 1e400, which is too large
    // for a double.
    struct Case {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"  42 ", 42}, {"+7", 7}, {"-0", 0}, {"1.", 1}, {".5", 0.5}, {"5e-1", 0.5},
        {"-2.25E2", -225}, {"12345678901234567890", 12345678901234567890.0},
        {"1e400", std::nullopt}, {"0x1A", std::nullopt}, {"1,5", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"12abc", std::nullopt},
        {"", std::nullopt}, {"   ", std::nullopt}, {"+", std::nullopt}, {"+-1", std::nullopt},
        {"１２", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto value = strictDouble(QString::fromUtf8(c.text));
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.text;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected) << c.text;
        }
    }
    EXPECT_FALSE(strictDouble(std::nullopt));
    // "-0" is read as an integer, so it is not a negative zero.
    EXPECT_FALSE(std::signbit(*strictDouble(QStringLiteral("-0"))));
}

TEST(StrictNumbersTest, StrictIntRoundsAndHoldsToTheTickCeilingOnlyThroughDoubles)
{
    // Halves round away from zero: 12.5 gives 13 and -12.5 gives -13. The ceiling applies only to
    // texts read as doubles, so 1e9 becomes 268'435'455 while the plain 300000000 passes
    // unchanged. INT64_MAX shows why integers avoid the double: it has more digits than a double
    // can keep.
    struct Case {
        const char *text;
        std::optional<int64_t> expected;
    } cases[] = {
        {"12.5", 13}, {"-12.5", -13}, {"2.4999", 2}, {"1e9", 268'435'455},
        {"-1e9", -268'435'455}, {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN}, {"300000000", 300'000'000},
        {"1e300", 268'435'455}, {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(strictInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(StrictNumbersTest, PlaceTexts)
{
    // Twelve characters fit once the outer spaces are trimmed. With thirteen, the first eleven are
    // kept and the ellipsis takes the twelfth place.
    EXPECT_EQ(shortPlaceText(QStringLiteral("  abcdefghijkl  ")), QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(shortPlaceText(QStringLiteral("abcdefghijklm")), QStringLiteral("abcdefghijk…"));
    // Characters, not code units: a base letter with a combining mark is one.
    const QString combined = QString(13, QChar(u'e')).replace(0, 1, QStringLiteral("e\u0301"));
    // The text has 13 characters in 14 code units. The cut keeps the accented letter and ten more,
    // so the mark is not counted as a character of its own.
    EXPECT_EQ(shortPlaceText(combined), QStringLiteral("e\u0301eeeeeeeeee…"));

    // Whole numbers stay in digits up to 999999999999999 and change to exponent form at 1e15;
    // fractions keep six significant digits. Unlike sourceValueText, NaN is written as "nan" here.
    struct Case {
        double value;
        const char *text;
    } numbers[] = {{120, "120"}, {-3, "-3"}, {0.5, "0.5"}, {1e15, "1e+15"},
                   {999999999999999, "999999999999999"}, {1.0 / 3, "0.333333"},
                   {NAN, "nan"}, {-0.0, "0"}};
    for (const Case &c : numbers)
        EXPECT_EQ(placeNumberText(c.value), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
} // namespace orvel
