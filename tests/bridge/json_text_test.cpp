/*
 * Pins down the JSON reading and writing that the bridge's replies rest on: which texts are
 * accepted, how deep they may nest, and the exact bytes written.
 */
#include "json_text.h"

#include <gtest/gtest.h>

namespace orvel_mcp {
namespace {

TEST(JsonTextTest, WritesCompactSortedWithSlashesAndUtf8Unescaped)
{
    const auto value = parseJson(R"({"z":1,"a":{"y":"a/b","b":[true,null,1.5]},"j":"歌\n"})");
    ASSERT_TRUE(value);
    EXPECT_EQ(jsonText(*value).value(), R"({"a":{"b":[true,null,1.5],"y":"a/b"},"j":"歌\n","z":1})");
}

TEST(JsonTextTest, AcceptsTopLevelScalarsAndRefusesNonJson)
{
    for (const char *text : {"1", "\"x\"", "true", "null", " [ ] "})
        EXPECT_TRUE(parseJson(text)) << text;
    // The form feed row matters because JSON allows only space, tab, line feed and carriage return
    // around values.
    for (const char *text : {"", "{", "\f{}", "{} x", "{'a':1}", "[1,]"})
        EXPECT_FALSE(parseJson(text)) << text;
}

TEST(JsonTextTest, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack)
{
    // A depth of 3 gives "[[[]]]", which is valid JSON, so only the depth can get it refused.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJson(nested(kMaxJsonDepth)));
    EXPECT_FALSE(parseJson(nested(kMaxJsonDepth + 1)));
    EXPECT_FALSE(parseJson(std::string(1000000, '[')));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(parseJson("[\"" + std::string(100000, '[') + "\\\"\"]"));
}

} // namespace
} // namespace orvel_mcp
