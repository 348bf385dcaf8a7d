#include "model/json_list_length.h"

#include "model/json_nesting.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

bool overTwo(QByteArrayView json)
{
    return JsonListLength::exceeds(json, QLatin1StringView("tracks"), 2);
}

TEST(JsonListLengthTest, CountsTheEntriesOfTheTopLevelList)
{
    struct Case {
        const char *json;
        bool over;
    };
    const Case cases[] = {
        {R"({"tracks": [{}, {}]})", false},
        {R"({"tracks": [{}, {}, {}]})", true},
        {R"({"tracks": []})", false},
        {R"({"tracks": [1, "x", null]})", true},
        // Entries hold commas and brackets of their own, in values and strings.
        {R"({"tracks": [{"a": [1, 2, 3]}, {"b": "],[\"],"}]})", false},
        {R"({"tracks": [[1, [2, 3]], {"n": {"o": [4]}}, 5]})", true},
        // Where the list stands and how its key is written.
        {"\xEF\xBB\xBF {\"tracks\": [1, 2, 3]}", true},
        {R"({"title": "x", "ppq": 4.8e2, "tr\u0061cks": [1, 2, 3]})", true},
        {R"({"tracks": [1, 2, 3], "tracks": []})", true},
        {R"({"tracks": [], "tracks": [1, 2, 3]})", true},
        {R"({"song": {"tracks": [1, 2, 3]}})", false},
        {R"({"other": [1, 2, 3], "tracks": {"a": 1, "b": 2, "c": 3}})", false},
        {R"([{"tracks": [1, 2, 3]}])", false},
        {R"({"trackss": [1, 2, 3]})", false},
        // The entry past the limit must be whole; what follows it is never read.
        {"{\"tracks\": [1, 2, 3, {\"notes\": [1,", true},
        {"{\"tracks\": [1, 2, 3 x", true},
        {"{\"tracks\": [1, 2, {\"notes\": [1,", false},
        {"{\"tracks\": [1, 2, {]", false},
        {"{\"title\": \"never closed, \"tracks\": [1, 2, 3]}", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(overTwo(c.json), c.over) << c.json;
}

TEST(JsonListLengthTest, NestingPastTheLimitIsLeftToTheParser)
{
    // An entry sits inside the object and the list.
    const auto entry = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_TRUE(overTwo("{\"tracks\": [" + entry(jsonNestingLimit - 2) + ", 2, 3]}"));
    EXPECT_FALSE(overTwo("{\"tracks\": [" + entry(jsonNestingLimit - 1) + ", 2, 3]}"));
    EXPECT_FALSE(overTwo("{\"title\": " + entry(jsonNestingLimit) + ", \"tracks\": [1, 2, 3]}"));
}

} // namespace
} // namespace orvel
