/*
 * Checks the nesting count on raw JSON text, and a parser that accepts only an object as root and
 * only within the nesting limit.
 */
#include "model/json_nesting.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(JsonNestingTest, CountsArraysAndObjectsOutsideStrings)
{
    EXPECT_EQ(jsonNestingDepth("{}"), 1);
    EXPECT_EQ(jsonNestingDepth(R"({"a": [{"b": []}]})"), 4);
    EXPECT_EQ(jsonNestingDepth(R"({"a": "[[[{{{", "b": "\"[[["})"), 1);
    EXPECT_EQ(jsonNestingDepth("5"), 0);
    // The count goes no further than one past the limit: with a limit of 3, ten brackets give 4.
    EXPECT_EQ(jsonNestingDepth(QByteArray(100, '[')), jsonNestingLimit + 1);
    EXPECT_EQ(jsonNestingDepth(QByteArray(10, '['), 3), 4);
    EXPECT_EQ(jsonNestingDepth("]]]]{"), 1); // malformed text is left to the parser
}

TEST(JsonNestingTest, OnlyAnObjectWithinTheNestingLimitIsARoot)
{
    EXPECT_TRUE(parseJSONObject(R"({"a": [1, {"b": 2}]})"));
    for (const char *notRoot : {"[]", "5", "\"text\"", "{\"a\": 1", "", "{} {}"})
        EXPECT_FALSE(parseJSONObject(notRoot)) << notRoot;

    // The text is well formed, but the outer object adds one level to arrays that already use up
    // the limit.
    const QByteArray deep = QByteArray("{\"a\":") + QByteArray(jsonNestingLimit, '[') +
                            QByteArray(jsonNestingLimit, ']') + "}";
    EXPECT_FALSE(parseJSONObject(deep));
}

} // namespace
} // namespace orvel
