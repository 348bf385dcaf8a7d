/*
 * Pins the texts used to show source values: numbers in digits or short form, and pitches as note
 * names.
 */
#include "import/source_value_text.h"

#include <cmath>
#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(SourceValueTextTest, WholeNumbersAsDigitsOthersInShortForm)
{
    struct Case {
        // Whole numbers are written out up to 999999999, and from 1e9 on the short form takes
        // over. Negative zero loses its sign. Missing, NaN and infinite values all read "?".
        std::optional<double> value;
        const char *text;
    } cases[] = {
        {120.0, "120"},
        {-3.0, "-3"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {1000.5, "1e+03"},
        {1e9, "1e+09"},
        {999999999.0, "999999999"},
        {-1e9, "-1e+09"},
        {std::nullopt, "?"},
        {NAN, "?"},
        {INFINITY, "?"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sourceValueText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(SourceValueTextTest, PitchNamesHoldToTheMidiRange)
{
    // Octaves start at C-1 for pitch 0, so 60 is 60 / 12 - 1 = octave 4. Pitches outside 0 to 127
    // take the name of the nearest end.
    const std::pair<int64_t, const char *> cases[] = {
        {-5, "C-1"}, {0, "C-1"}, {60, "C4"}, {61, "C#4"}, {127, "G9"}, {200, "G9"},
    };
    for (const auto &[pitch, name] : cases)
        EXPECT_EQ(pitchNameText(pitch), QString::fromLatin1(name)) << pitch;
}

} // namespace
} // namespace orvel
