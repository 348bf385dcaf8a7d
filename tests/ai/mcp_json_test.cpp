/*
 * Pins the JSON value that the command channel reads and writes. Parsing has to tell integers from
 * reals by value, refuse text that is not exactly one JSON value and stop at the nesting limit.
 * Writing has to give one fixed compact form with sorted keys, or nothing when a number is not
 * finite. Most checks go through two small helpers, one for each direction, and the round trip
 * joins them.
 */
#include "ai/mcp_json.h"

#include "mcp_test_support.h"
#include "model/json_nesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvel;

namespace {

std::optional<McpJSON> parsed(const char *text) { return McpJSON::parse(QByteArray(text)); }

// The fallback is not valid JSON, so a refused value shows up as a failed comparison instead of a
// read from an empty optional.
QByteArray written(const McpJSON &value) { return value.toCompactJSON().value_or("<none>"); }

TEST(McpJSONTest, NumbersAreIntegersWhenTheirValueIsWholeAndFitsSixtyFourBits)
{
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
    // The kind matters as much as the value. 1e19 is whole but above the largest 64-bit integer,
    // about 9.22e18, so it stays real. -9223372036854775809 also stays real, though as a double it
    // rounds to the smallest integer. The last case underflows to a real zero, while -0.0 becomes
    // the integer 0.
    const struct {
        const char *text;
        McpJSON expected;
    } cases[] = {
        {"3", McpJSON(3)},
        {"3.0", McpJSON(3)},
        {"3e0", McpJSON(3)},
        {"30e-1", McpJSON(3)},
        {"0.3e1", McpJSON(3)},
        {"-0.0", McpJSON(0)},
        {"3.5", McpJSON(3.5)},
        {"1e300", McpJSON(1e300)},
        {"9223372036854775807", McpJSON(largest)},
        // Exact on the digits, not on the rounded double.
        {"9223372036854775807.0", McpJSON(largest)},
        {"9223372036854775808", McpJSON(9223372036854775808.0)},
        {"-9223372036854775808", McpJSON(smallest)},
        {"-9223372036854775809", McpJSON(-9223372036854775808.0)},
        {"18446744073709551616", McpJSON(18446744073709551616.0)},
        {"1e19", McpJSON(1e19)},
        {"1e-999999999999", McpJSON(0.0)},
    };
    for (const auto &c : cases) {
        const auto value = parsed(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text;
        EXPECT_EQ(value->kind(), c.expected.kind()) << c.text;
    }
}

TEST(McpJSONTest, ReadsEachKindAndRefusesWhatIsNotOneJSONValue)
{
    const auto value = parsed(R"({"a":[true,null,"2",{"b":false}],"a2":{}})");
    ASSERT_TRUE(value);
    // The bare "2" has to become a text; a literal's pointer would otherwise convert to bool and
    // the comparison would fail.
    const McpJSON::Object expected{
        {QStringLiteral("a"), McpJSON::Array{true, nullptr, "2", McpJSON::Object{{QStringLiteral("b"), false}}}},
        {QStringLiteral("a2"), McpJSON::Object{}},
    };
    EXPECT_EQ(*value, McpJSON(expected));
    EXPECT_EQ(parsed(R"({"k":1,"k":2})"), McpJSON(McpJSON::Object{{QStringLiteral("k"), 2}}))
        << "a repeated key: the last wins";

    for (const char *text : {"", "{", "[1,2] x", "{\"a\":1}{}", "1e400", "-1e400", "nul", "\"\\ud800\"",
                             "{'a':1}", "[1,]"}) {
        EXPECT_FALSE(parsed(text)) << text;
    }
    // One bracket past the limit is refused and the limit itself is accepted, which pins the bound
    // from both sides.
    const QByteArray deep = QByteArray(jsonNestingLimit + 1, '[') + QByteArray(jsonNestingLimit + 1, ']');
    EXPECT_FALSE(McpJSON::parse(deep));
    const QByteArray deepest = QByteArray(jsonNestingLimit, '[') + QByteArray(jsonNestingLimit, ']');
    EXPECT_TRUE(McpJSON::parse(deepest));
}

TEST(McpJSONTest, WritesCompactSortedAndEscaped)
{
    const McpJSON::Object value{
        {QStringLiteral("path"), "/tmp/a b/曲.rkproj"},
        {QStringLiteral("ok"), true},
        {QStringLiteral("nested"), McpJSON::Object{{QStringLiteral("z"), 1}, {QStringLiteral("a"), McpJSON()}}},
        {QStringLiteral("text"), QStringLiteral("\"q\" \\ \n\r\t\b\f") + QChar(0x01) + QChar(0x7F)},
        {QStringLiteral("list"), McpJSON::Array{0.1, 1e300, -2, 5e-324, 1.0}},
    };
    EXPECT_EQ(written(value),
              QByteArray(R"({"list":[0.1,1e+300,-2,5e-324,1],"nested":{"a":null,"z":1},"ok":true,)"
                         R"("path":"\/tmp\/a b\/曲.rkproj","text":"\"q\" \\ \n\r\t\b\f\u0001)") +
                  "\x7f\"}");
    // What is written reads back as the same value, the escaped path
    // included; only the whole real 1.0 comes back as the integer 1.
    McpJSON::Object readBack = value;
    readBack[QStringLiteral("list")] = McpJSON::Array{0.1, 1e300, -2, 5e-324, 1};
    EXPECT_EQ(McpJSON::parse(written(value)), McpJSON(readBack));
}

// A U+FEFF at the start of a key or a string is a character of it, escaped
// or written as its bytes.
TEST(McpJSONTest, TextsKeepAMarkAtTheirStart)
{
    const QString mark(QChar(0xFEFF));
    // The last value is the mark alone, so dropping it would leave an empty text.
    EXPECT_EQ(
        parsed("{\"\\ufeffkey\": \"\\ufefflyric\", \"raw\": \"\xEF\xBB\xBF\"}"),
        McpJSON(McpJSON::Object{{mark + QStringLiteral("key"), mark + QStringLiteral("lyric")},
                                {QStringLiteral("raw"), mark}}));
}

TEST(McpJSONTest, KeysSortByCodePointAndANonFiniteNumberAnywhereRefusesTheWhole)
{
    // U+FF61 sorts before U+1F600 by code point, though not by UTF-16 unit.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // In UTF-16 the emoji starts with the unit 0xD83D, which is below 0xFF61, so sorting by unit
    // would put it before the other mark.
    const McpJSON::Object keys{{emoji, 1}, {QStringLiteral("｡"), 2}, {QStringLiteral("b"), 3}};
    EXPECT_EQ(written(keys), QByteArray("{\"b\":3,\"｡\":2,\"") + emoji.toUtf8() + "\":1}");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(McpJSON(nan).toCompactJSON());
    // The infinity sits two levels down, and still no partial text comes back.
    EXPECT_FALSE(McpJSON(McpJSON::Array{1, McpJSON::Object{{QStringLiteral("v"), -inf}}}).toCompactJSON());
}

TEST(McpJSONTest, AccessorsAnswerOnlyForTheirOwnCase)
{
    EXPECT_EQ(McpJSON(3).asInt(), 3);
    // An integer does not answer as a double; asNumber is the accessor that takes both kinds.
    EXPECT_FALSE(McpJSON(3).asDouble());
    EXPECT_EQ(McpJSON(3).asNumber(), 3.0);
    EXPECT_FALSE(McpJSON(3.5).asInt());
    EXPECT_EQ(McpJSON(3.5).asNumber(), 3.5);
    EXPECT_FALSE(McpJSON(true).asInt());
    EXPECT_FALSE(McpJSON("2").asInt());
    EXPECT_NE(McpJSON(2), McpJSON(2.0)) << "equal payload, different case";
    // 2 to the power 63 is one more than the largest signed integer, so it turns real instead of
    // wrapping to a negative one.
    EXPECT_EQ(McpJSON(uint64_t(1) << 63).kind(), McpJSON::Kind::real);
    EXPECT_EQ(McpJSON::orNull(std::optional<int>()), McpJSON());
}

} // namespace
