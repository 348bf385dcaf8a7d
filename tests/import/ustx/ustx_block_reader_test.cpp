/*
 * Checks that the block reader turns indented text into a node tree and reports what it could not
 * place. Most tests feed tables of small texts to expectReads, which compares a dump of the tree,
 * the skipped lines and the lines whose quote never closes. The rest check the line classifiers
 * directly, the nesting limit, large inputs and random text. Malformed input is expected to give a
 * partial tree and line numbers, not a failure.
 */
#include "import/ustx/ustx_block_reader.h"

#include "import/ustx/ustx_line_syntax.h"
#include "import/ustx/ustx_node_dump.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::dumpNode;

// The dump puts scalars in quotes and a ~ before inline lists and records. Keys appear sorted, not
// in file order, so "text" read before "n" is still printed after it.
struct ReaderCase {
    const char *name;
    const char *text;
    const char *dump;
    // Line numbers count from 1. Both lists default to empty, so a case that leaves them out also
    // asserts that nothing was skipped or left open.
    QList<int64_t> unread = {};
    QList<int64_t> unclosed = {};
};

void expectReads(const ReaderCase &c)
{
    USTXBlockReader reader(QString::fromUtf8(c.text));
    // Parsing has to come first, since the two line lists read below describe what this pass met.
    const USTXNode root = reader.parseDocument();
    EXPECT_EQ(dumpNode(root), QString::fromUtf8(c.dump)) << c.name;
    EXPECT_EQ(reader.unreadLines(), c.unread) << c.name;
    EXPECT_EQ(reader.unclosedQuoteLines(), c.unclosed) << c.name;
}

// A raw tab is read as two spaces, which is why a tab and two spaces make siblings, while an
// escaped tab in double quotes stays a tab. A # starts a comment only at the start of a line,
// after any indentation.
TEST(USTXBlockReaderTest, LinesBlanksCommentsAndLineEnds)
{
    const ReaderCase cases[] = {
        {"empty text", "", "{}"},
        {"only blanks, comments and markers", "\n   \n# note\n---\n...\n  # indented\n", "{}"},
        {"final line feed", "a: 1\nb: 2\n", R"({a: "1", b: "2"})"},
        {"no final line feed", "a: 1\nb: 2", R"({a: "1", b: "2"})"},
        {"CR LF", "a: 1\r\nb: 2\r\n", R"({a: "1", b: "2"})"},
        {"lone CR is not a line end", "a: 1\rb: 2", R"({a: "1\rb: 2"})"},
        {"tab in a plain value", "a: x\ty", R"({a: "x  y"})"},
        {"tab escape in double quotes", "a: \"x\\ty\"", R"({a: "x\ty"})"},
        {"tab indentation counts two", "a:\n\tb: 1\n  c: 2", R"({a: {b: "1", c: "2"}})"},
        {"comment after a value is text", "bpm: 120 # fast", R"({bpm: "120 # fast"})"},
        {"anchors, aliases and tags are text", "a: &a 1\nb: *a\nc: !!str 5",
         R"({a: "&a 1", b: "*a", c: "!!str 5"})"},
    };
    for (const ReaderCase &c : cases)
        expectReads(c);
}

TEST(USTXBlockReaderTest, MapsKeysAndTopLevelBlocks)
{
    const ReaderCase cases[] = {
        {"later key of a block wins", "a: 1\na: 2", R"({a: "2"})"},
        {"first top-level value stands after skipped lines",
         "a: 1\n- x\na: 2\nb: 3",
         R"({a: "1", b: "3"})",
         {2}},
        {"line at another indent is skipped with what follows it",
         "root:\n    x: 1\n  y: 2\nz: 3",
         R"({root: {x: "1"}, z: "3"})",
         {3}},
        {"first line sets the top-level indent",
         "  a: 1\nb: 2\n  c: 3",
         R"({a: "1", c: "3"})",
         {2}},
        {"sequence root leaves the rest unread", "- a\n- b\nc: 1\n  d: 2", R"(["a", "b"])", {3, 4}},
        {"no space after the colon", "key:value", R"({key: "value"})"},
        {"colon inside a value", "time: 12:30", R"({time: "12:30"})"},
        {"empty key", ": x", R"({: "x"})"},
        {"line without a colon is dropped silently", "a: 1\njunk\nb: 2", R"({a: "1", b: "2"})"},
        {"deeper line continues a value", "name: abc\n  more", R"({name: "abc more"})"},
        {"deeper line without colon under an empty value", "name:\n  more", R"({name: {}})"},
        {"sequence at the key's indent", "tempos:\n- bpm: 120\n- bpm: 90\nnext: 1",
         R"({next: "1", tempos: [{bpm: "120"}, {bpm: "90"}]})"},
        {"empty value at the end", "a: 1\nb:", R"({a: "1", b: ""})"},
        {"quoted keys", "'a b': 1\n'x''y': 2\n\"c\\td\": 3\n'k:v': 4",
         R"({a b: "1", c\td: "3", k:v: "4", x'y: "2"})"},
        {"inline record", "points: {x: -40, y: 0}", R"({points: ~{x: "-40", y: "0"}})"},
    };
    for (const ReaderCase &c : cases)
        expectReads(c);
}

// An item's text begins after its dash, and that column is the indent of its map. In "- name: a"
// it is 2, so "vel" at 2 is a sibling, while "vel" at 4 is joined to the value as "a vel: 3". An
// item needs a blank after the colon to be a map, unlike a plain map line: "- key:value" stays a
// scalar.
TEST(USTXBlockReaderTest, BlockScalarsAndSequenceItems)
{
    const ReaderCase cases[] = {
        {"literal block", "text: |\n  a\n  b\nn: 1", R"({n: "1", text: "a\nb"})"},
        {"folded block", "text: >\n  a\n\n  b", R"({text: "a b"})"},
        {"indicators are ignored", "t: |2-\n  a\n  b\nu: |+\n  c\n  d",
         R"({t: "a\nb", u: "c\nd"})"},
        {"text after the indicator", "text: | x\n  a\n  b", R"({text: "| x a b"})"},
        {"no block scalar in a sequence", "- |\n  a\n  b", R"(["| a b"])"},
        {"map item", "- name: a\n  vel: 3\n- name: b", R"([{name: "a", vel: "3"}, {name: "b"}])"},
        {"deeper line continues the first entry", "- name: a\n    vel: 3",
         R"([{name: "a vel: 3"}])"},
        {"plain item sequence item", "- key:value\n- 'q': x\n- '[a]'",
         R"(["key:value", {q: "x"}, "[a]"])"},
        {"bare dash holds a block", "-\n  a: 1\n-\n- x", R"([{a: "1"}, "", "x"])"},
        {"dash and spaces takes its deeper lines", "-   \n  more\n  text", R"(["more text"])"},
        {"dash after dash is item text", "a:\n  - - x\n    - y\n  - z", R"({a: ["- x - y", "z"]})"},
        {"dash inside a map item", "- - a: 1\n    b: 2", R"([[{a: "1", b: "2"}]])"},
        {"inline items", "- [1, 2]\n- {a: b}", R"([~["1", "2"], ~{a: "b"}])"},
    };
    for (const ReaderCase &c : cases)
        expectReads(c);
}

// Line breaks inside quotes fold to a space, and a blank line becomes a line feed. A quote that
// never closes ends before the next entry, item or shallower line, so the data after it is still
// read. The line reported is where the quote opened, and blank lines at its end add nothing to the
// value.
TEST(USTXBlockReaderTest, QuotedValuesSpanningLines)
{
    const ReaderCase cases[] = {
        {"single quotes join with a space", "lyric: 'a\n  b'", R"({lyric: "a b"})"},
        {"a blank line becomes a line feed", "lyric: 'a\n\n  b'\nn: 1",
         R"({lyric: "a\nb", n: "1"})"},
        {"double quotes join the same way", "lyric: \"a\n  b\\n\"", R"({lyric: "a b\n"})"},
        {"comments and markers inside are text", "lyric: 'a\n  # b\n  ---\n  c'",
         R"({lyric: "a # b --- c"})"},
        {"quoted key whose value opens a quote", "'k': \"a\n  b\"", R"({k: "a b"})"},
        {"item quote", "- 'a\n  b'\n- c", R"(["a b", "c"])"},
        {"unclosed at the end", "name: x\nlyric: 'abc", R"({lyric: "abc", name: "x"})", {}, {2}},
        {"unclosed with trailing spaces", "lyric: 'abc   ", R"({lyric: "abc"})", {}, {1}},
        {"unclosed before a map entry", "a: 'abc\nb: 2", R"({a: "abc", b: "2"})", {}, {1}},
        {"unclosed before an item", "- \"abc\n- x", R"(["abc", "x"])", {}, {1}},
        {"unclosed before a shallower line",
         "a:\n  b: 'x\nc: 1",
         R"({a: {b: "x"}, c: "1"})",
         {},
         {2}},
        {"unclosed after blank lines", "a: 'x\n  y\n\n\nb: 1", R"({a: "x y", b: "1"})", {}, {1}},
        {"two unclosed values", "a: 'x\nb: \"y", R"({a: "x", b: "y"})", {}, {1, 2}},
        {"closed quotes on one line", "a: 'x' y\nb: \"it's\"", R"({a: "'x' y", b: "it's"})"},
    };
    for (const ReaderCase &c : cases)
        expectReads(c);
}

TEST(USTXBlockReaderTest, LineShapes)
{
    using S = USTXLineSyntax;
    // The colon inside the quotes, at 2, is passed over because the closing quote is followed
    // directly by the key's colon at 5. In the next case text follows the quote, so the line is
    // plain and its first colon counts.
    EXPECT_EQ(S::keyColonIndex(QStringLiteral("'a:b': 1")), 5);
    EXPECT_EQ(S::keyColonIndex(QStringLiteral("'a:b' x: 1")), 2);
    EXPECT_EQ(S::keyColonIndex(QStringLiteral("abc")), std::nullopt);
    EXPECT_TRUE(S::isMapEntryLine(QStringLiteral("key:")));
    EXPECT_TRUE(S::isMapEntryLine(QStringLiteral("key: v")));
    EXPECT_FALSE(S::isMapEntryLine(QStringLiteral("a key: v")));
    EXPECT_FALSE(S::isMapEntryLine(QStringLiteral("key:v")));
    EXPECT_FALSE(S::isMapEntryLine(QStringLiteral(": v")));
    // A complete quoted key makes a map item, while a quote that never closes or an inline record
    // is a scalar.
    EXPECT_FALSE(S::isScalarItem(QStringLiteral("'a': b' c")));
    EXPECT_TRUE(S::isScalarItem(QStringLiteral("'a: b")));
    EXPECT_TRUE(S::isScalarItem(QStringLiteral("{a: b}")));
    EXPECT_FALSE(S::isScalarItem(QStringLiteral("a:")));
    // The quote must open an item or a value. Leading dashes and a key are passed over, and an
    // escaped double quote does not close the text, but a quote after other text is an ordinary
    // character.
    EXPECT_EQ(S::openQuote(QStringLiteral("- - 'abc")), QChar(u'\''));
    EXPECT_EQ(S::openQuote(QStringLiteral("k: \"a\\\"")), QChar(u'"'));
    EXPECT_EQ(S::openQuote(QStringLiteral("'k': 'v")), QChar(u'\''));
    EXPECT_EQ(S::openQuote(QStringLiteral("'k' 'v")), std::nullopt);
    EXPECT_EQ(S::openQuote(QStringLiteral("k: v 'x")), std::nullopt);
}

// Builds the given number of maps, one inside another, then a key back at the top level. Three
// levels give k0, k1 and "leaf" at indents 0, 2 and 4, followed by "after" at 0.
QString nestedMaps(int levels)
{
    QString text;
    for (int i = 0; i + 1 < levels; ++i)
        text += QString(2 * i, u' ') + QStringLiteral("k%1:\n").arg(i);
    text += QString(2 * (levels - 1), u' ') + QStringLiteral("leaf: x\n");
    text += QStringLiteral("after: 1\n");
    return text;
}

// The value under the key chain k0, k1, ... down to the given key.
USTXNode valueAt(USTXNode node, int lastKey)
{
    // A missing key turns into the scalar "missing", so a chain that breaks shows up as a wrong
    // dump instead of reading an empty optional.
    for (int i = 0; i <= lastKey; ++i)
        node = node.child(QStringLiteral("k%1").arg(i)).value_or(USTXNode::scalar("missing"));
    return node;
}

// With 64 levels the leaf sits under k62 and is read. With 65 it sits under k63, whose value
// becomes an empty scalar. The lines passed over are not reported as unread, and reading resumes
// at "after".
TEST(USTXBlockReaderTest, NestingBeyondTheLimitIsPassedOver)
{
    USTXBlockReader deepest(nestedMaps(64));
    const USTXNode read = deepest.parseDocument();
    EXPECT_EQ(dumpNode(valueAt(read, 62)), QStringLiteral(R"({leaf: "x"})"));

    USTXBlockReader tooDeep(nestedMaps(65));
    const USTXNode root = tooDeep.parseDocument();
    EXPECT_EQ(dumpNode(valueAt(root, 63)), QStringLiteral(R"("")"));
    EXPECT_EQ(root.stringForKey(QStringLiteral("after")), QStringLiteral("1"));
    EXPECT_TRUE(tooDeep.unreadLines().isEmpty());

    // Far deeper than the limit: read in bounded depth.
    USTXBlockReader hostile(nestedMaps(300));
    EXPECT_EQ(hostile.parseDocument().stringForKey(QStringLiteral("after")), QStringLiteral("1"));
    QString items;
    // Puts 20,000 dashes on one line, so the depth comes from nested items instead of indentation.
    // The root must still be a sequence.
    for (int i = 0; i < 20'000; ++i)
        items += QStringLiteral("- ");
    items += QStringLiteral("a: b");
    USTXBlockReader dashes(items);
    EXPECT_EQ(dashes.parseDocument().kind(), USTXNode::Kind::seq);
}

// A long quoted value that never closes is joined line by line without
// scanning the joined text again for each line.
TEST(USTXBlockReaderTest, LongUnclosedQuoteReadsInOnePass)
{
    // Every added line ends in a backslash, so an escape is pending at each line end while the
    // double quote stays open.
    QString text = QStringLiteral("lyric: \"start\n");
    for (int i = 0; i < 10'000; ++i)
        text += QStringLiteral("  more text \\\n");
    USTXBlockReader reader(text);
    const USTXNode root = reader.parseDocument();
    EXPECT_EQ(reader.unclosedQuoteLines(), QList<int64_t>{1});
    EXPECT_TRUE(root.stringForKey(QStringLiteral("lyric"))->startsWith(u"start more text"));
}

// Top-level blocks interrupted by stray lines are merged into the root in
// place, not by copying the root once per block.
TEST(USTXBlockReaderTest, ManyTopLevelBlocksMergeInOnePass)
{
    QString text;
    for (int i = 0; i < 20'000; ++i)
        text += QStringLiteral("k%1: %1\n- stray\n").arg(i);
    USTXBlockReader reader(text);
    const USTXNode root = reader.parseDocument();
    EXPECT_EQ(root.entries().size(), 20'000);
    EXPECT_EQ(root.stringForKey(QStringLiteral("k19999")), QStringLiteral("19999"));
    EXPECT_EQ(reader.unreadLines().size(), 20'000);
    EXPECT_EQ(reader.unreadLines().last(), 40'000);
}

// Random mixtures of the reader's own syntax: every one reads to some
// tree, without a crash and in bounded time.
TEST(USTXBlockReaderTest, ArbitraryTextAlwaysReads)
{
    const QStringList pieces = {
        QStringLiteral("- "),     QStringLiteral(": "),    QStringLiteral("'"),
        QStringLiteral("\""),     QStringLiteral("\\"),    QStringLiteral("{"),
        QStringLiteral("}"),      QStringLiteral("["),     QStringLiteral("]"),
        QStringLiteral(","),      QStringLiteral("\n"),    QStringLiteral("\n  "),
        QStringLiteral("\n    "), QStringLiteral("\t"),    QStringLiteral("\r"),
        QStringLiteral("|"),      QStringLiteral("#"),     QStringLiteral("key"),
        QStringLiteral("あ"),     QStringLiteral("\\u30"), QStringLiteral("-"),
        QStringLiteral(":"),      QStringLiteral(" "),
    };
    // A fixed seed repeats the same texts on each run, so a failing round can be reproduced.
    QRandomGenerator random(20'240'611);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = random.bounded(1, 200);
        for (int i = 0; i < length; ++i)
            text += pieces[random.bounded(pieces.size())];
        USTXBlockReader reader(text);
        const USTXNode root = reader.parseDocument();
        // Even an empty tree dumps as "{}", so an empty string would mean that no node was
        // written.
        EXPECT_FALSE(dumpNode(root).isEmpty());
        for (int64_t line : reader.unreadLines())
            EXPECT_GE(line, 1);
    }
}

} // namespace
} // namespace orvel
