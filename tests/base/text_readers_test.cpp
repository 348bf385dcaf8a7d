#include "base/text_readers.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

#include <limits>

using orvel::TextReaders;
using orvel::test::list;
using orvel::test::u;

TEST(TextReadersTest, SplittersCompareWholeCharacters)
{
    struct Case {
        const char *text;
        qsizetype maxSplits;
        bool omittingEmpty;
        const char *pieces; // "|"-separated expectation
    };
    const qsizetype all = TextReaders::kUnlimited;
    const Case cases[] = {
        {"a|b\nc", all, true, "a|b|c"},
        {"||a||", all, true, "a"},
        {"a\r\nb", all, true, "a\r\nb"},      // CR LF is one character, not a line feed
        {"", all, true, ""},
        {"a=b=c", all, true, "a=b=c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextReaders::splitOnBarOrNewline(u(c.text), c.maxSplits, c.omittingEmpty),
                  list(c.pieces))
            << c.text;

    EXPECT_EQ(TextReaders::splitOnBarOrNewline(u("|a||b"), all, false),
              QStringList({u(""), u("a"), u(""), u("b")}));
    EXPECT_EQ(TextReaders::splitOnBarOrNewline(u("a|"), all, false), QStringList({u("a"), u("")}));
    // A bar followed by a voicing mark is one character, not a bar.
    EXPECT_EQ(TextReaders::splitOnBarOrNewline(u("ｶ|ﾞ")), QStringList({u("ｶ|ﾞ")}));
    // Empty pieces dropped do not use up a split.
    EXPECT_EQ(TextReaders::splitOnCharacters(u("==k=a=b"), {u("=")}, 1, true),
              QStringList({u("k"), u("a=b")}));
    EXPECT_EQ(TextReaders::splitOnCharacters(u("k=v"), {u("=")}, 0, true), QStringList({u("k=v")}));
    EXPECT_EQ(TextReaders::splitOnSpaceOrTab(u(" ky\ta  N "), all, true),
              QStringList({u("ky"), u("a"), u("N")}));
    // A space followed by a combining mark is one character, not a space.
    EXPECT_EQ(TextReaders::splitOnSpaceOrTab(u("a \u0301b"), all, true), QStringList({u("a \u0301b")}));
}

TEST(TextReadersTest, ParseDecimalInteger)
{
    struct Case {
        const char *text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"+12", 12},
        {"-0", 0},
        {"007", 7},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {" 1", std::nullopt},
        {"１２", std::nullopt},   // full-width digits are not decimal digits here
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextReaders::parseDecimalInteger(u(c.text)), c.value) << c.text;
}
