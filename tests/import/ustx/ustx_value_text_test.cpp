/*
 * Checks how the text of one USTX value becomes a node or a plain string. Results of valueNode are
 * compared through dumpNode, which writes inline collections with a leading ~ and scalars in
 * quotes; unescape, unquote and closingQuoteIndex are called directly. Text that does not read as
 * one complete collection or quoted string has to survive as a scalar with its own characters,
 * apart from the outer whitespace. Nesting is accepted down to a fixed depth, and past it the
 * whole text stays a scalar.
 */
#include "import/ustx/ustx_value_text.h"

#include "import/ustx/ustx_node_dump.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::dumpNode;

struct ValueCase {
    const char *text;
    const char *dump;
};

// Inline collections, quotes and escapes of one value text.
TEST(USTXValueTextTest, ValueTextsReadAsCollectionsQuotedOrPlainText)
{
    // An empty slot between commas is an empty item, but a trailing comma adds none. A repeated
    // key keeps its last value. A colon splits key from value only when a space follows, so {a:b}
    // is the single key "a:b" with an empty value.
    const ValueCase cases[] = {
        {"{x: -40, y: 0}", R"(~{x: "-40", y: "0"})"},
        {"[1, 2,]", R"(~["1", "2"])"},
        {"[a,,b]", R"(~["a", "", "b"])"},
        {"[]", "~[]"},
        {"{}", "~{}"},
        {"  [ 1 ,\t2 ]  ", R"(~["1", "2"])"},
        {"{a, b: }", R"(~{a: "", b: ""})"},
        {"{a: 1, a: 2}", R"(~{a: "2"})"},
        {"{time: 12:30}", R"(~{time: "12:30"})"},
        {"{a:b}", R"(~{a:b: ""})"},
        {"[a: b]", R"(~["a: b"])"},
        {"{'a b': \"c\\nd\", e: [1, {f: 'g'}]}", R"(~{a b: "c\nd", e: ["1", {f: "g"}]})"},
        // Inline values that do not read stay exactly as written.
        {"[1, 2", R"("[1, 2")"},
        {"[1] x", R"("[1] x")"},
        {"{[a]: b}", R"("{[a]: b}")"},
        {"[1 2] ]", R"("[1 2] ]")"},
        {"{a: 'b}", R"("{a: 'b}")"},
        {"['a' b]", R"("['a' b]")"},
        // Quotes.
        {"'it''s'", R"("it's")"},
        {"'a\\b'", R"("a\\b")"},
        {"\"", R"("\"")"},
        {"\"abc", R"("\"abc")"},
        {"abc'", R"("abc'")"},
        {"''", R"("")"},
        {"  abc  ", R"("abc")"},
        {"", R"("")"},
        {"\u3000abc\u00a0", R"("abc")"},
        {"&a 1", R"("&a 1")"},
        {"!!str 5", R"("!!str 5")"},
    };
    for (const ValueCase &c : cases) {
        EXPECT_EQ(dumpNode(USTXValueText::valueNode(QString::fromUtf8(c.text))),
                  QString::fromUtf8(c.dump))
            << c.text;
    }
}

TEST(USTXValueTextTest, DoubleQuotedEscapesDecodeOnlyWhatTheySpell)
{
    const std::pair<const char *, QString> cases[] = {
        {R"(a\nb\tc\rd)", QStringLiteral("a\nb\tc\rd")},
        {R"(\\ \" \/ \')", QStringLiteral("\\ \" / '")},
        {R"(\0)", QString(QChar(u'\0'))},
        {R"(\u3042)", QStringLiteral("あ")},
        {R"(\x41\x7a)", QStringLiteral("Az")},
        {R"(\U0001F600)", QString::fromUcs4(U"\U0001F600", 1)},
        {R"(\u+041)", QStringLiteral("A")},
        {R"(\u-000)", QString(QChar(u'\0'))},
        // Unknown escapes, missing or bad digits and non-scalars stay.
        {R"(\q)", QStringLiteral("\\q")},
        {R"(\uD800)", QStringLiteral("\\uD800")},
        {R"(\U00110000)", QStringLiteral("\\U00110000")},
        {R"(\x4)", QStringLiteral("\\x4")},
        {R"(\u-001)", QStringLiteral("\\u-001")},
        {R"(\xZZ)", QStringLiteral("\\xZZ")},
        {R"(end\)", QStringLiteral("end\\")},
        {"plain", QStringLiteral("plain")},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(USTXValueText::unescape(QString::fromUtf8(text)), expected) << text;

    // The last quote here follows a backslash. unquote still strips both outer quotes, and the
    // backslash left at the end has nothing to escape, so it stays.
    EXPECT_EQ(USTXValueText::unquote(QStringLiteral("\"ab\\\"")), QStringLiteral("ab\\"));
}

TEST(USTXValueTextTest, ClosingQuotesFollowEachQuoteKindsOwnEscapes)
{
    const struct {
        const char *text;
        // Index in the whole text, opening quote included: in 'it''s' the pair at 3 and 4 is
        // skipped and 6 closes. No value means the text ends first.
        std::optional<qsizetype> close;
    } cases[] = {
        {"'abc'", 4},        {"'it''s'", 6},    {"'a''", std::nullopt},    {"'a'''", 4},
        {"'a\\'", 3},        {"\"a\\\"b\"", 5}, {"\"a\\\"", std::nullopt}, {"\"a''b\"", 5},
        {"'", std::nullopt}, {"\"\"", 1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(USTXValueText::closingQuoteIndex(text, 0, text.front()), c.close) << c.text;
    }
}

// Nesting that would exhaust the stack of a naive reader stays plain text.
TEST(USTXValueTextTest, DeeplyNestedInlineValuesStayText)
{
    const QString deep = QString(100'000, u'[') + QString(100'000, u']');
    const USTXNode node = USTXValueText::valueNode(deep);
    EXPECT_EQ(node.kind(), USTXNode::Kind::scalar);
    EXPECT_EQ(node.text(), deep);

    // 64 levels is the deepest nesting that reads; one more turns the whole text into a scalar,
    // not just the innermost level.
    const QString allowed = QString(64, u'[') + QString(64, u']');
    EXPECT_EQ(USTXValueText::valueNode(allowed).kind(), USTXNode::Kind::flow);
    const QString tooDeep = QString(65, u'[') + QString(65, u']');
    EXPECT_EQ(USTXValueText::valueNode(tooDeep).kind(), USTXNode::Kind::scalar);
}

} // namespace
} // namespace orvel
