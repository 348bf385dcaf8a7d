/*
 * Checks how a node answers typed questions about its content: as a whole number, a decimal
 * number, a text, a list or a map of texts. The tests read small project texts, or build a scalar
 * directly, and compare the answers with expected values. An empty optional means that the node
 * has no answer of that type.
 */
#include "import/ustx/ustx_node.h"

#include "import/ustx/ustx_node_dump.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::readUSTXText;

TEST(USTXNodeTest, IntegersAreWholeDecimalsOrRoundedNumbers)
{
    const USTXNode root = readUSTXText(QStringLiteral(
        "a: 480\nb: +5\nc: 99999999999\nd: 99999999999999999999\ne: 480.0\nf: -2.5\ng: 1e9\n"
        "h: abc\ni: {x: 1}\nj:\n  k: 1\nl: 1,234\nm: -99999999999999999999\nn: ''"));
    // Whole decimals that fit 64 bits come back exactly, as 99999999999 does. Longer ones, and
    // texts with a fraction or an exponent, are rounded and held within ±268435455: -2.5 gives -3
    // and 1e9 gives 268435455. The comma in 1,234 is read as grouping, which gives 1234.
    const struct {
        const char *key;
        std::optional<int64_t> value;
    } cases[] = {
        {"a", 480},
        {"b", 5},
        {"c", 99'999'999'999},
        {"d", 268'435'455},
        {"e", 480},
        {"f", -3},
        {"g", 268'435'455},
        {"h", std::nullopt},
        {"i", std::nullopt},
        {"j", std::nullopt},
        {"l", 1234},
        {"m", -268'435'455},
        {"n", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(root.intForKey(QString::fromLatin1(c.key)), c.value) << c.key;

    EXPECT_EQ(root.doubleForKey(QStringLiteral("f")), -2.5);
    EXPECT_EQ(root.doubleForKey(QStringLiteral("h")), std::nullopt);
}

TEST(USTXNodeTest, TextsAndChildrenOfEachKind)
{
    const USTXNode root = readUSTXText(QStringLiteral(
        "points: {x: -40, y: 0}\nlist: [1, 2]\nblock:\n  - a\ntext: 'q'\nbroken: {a: [1, b: 2}"));
    // A flow collection can still answer with the text it was written as, whereas a block
    // collection has no text and gives an empty optional.
    EXPECT_EQ(root.stringForKey(QStringLiteral("points")), QStringLiteral("{x: -40, y: 0}"));
    EXPECT_EQ(root.stringForKey(QStringLiteral("list")), QStringLiteral("[1, 2]"));
    EXPECT_EQ(root.stringForKey(QStringLiteral("block")), std::nullopt);
    EXPECT_EQ(root.stringForKey(QStringLiteral("text")), QStringLiteral("q"));

    const USTXNode points = *root.child(QStringLiteral("points"));
    EXPECT_EQ(points.kind(), USTXNode::Kind::flow);
    EXPECT_EQ(points.stringMap(), (QHash<QString, QString>{{"x", "-40"}, {"y", "0"}}));
    EXPECT_EQ(points.stringForKey(QStringLiteral("x")), QStringLiteral("-40"));
    EXPECT_EQ(root.child(QStringLiteral("list"))->items().size(), 2);
    EXPECT_EQ(root.child(QStringLiteral("block"))->items().size(), 1);
    EXPECT_TRUE(root.child(QStringLiteral("text"))->items().isEmpty());
    EXPECT_EQ(root.child(QStringLiteral("text"))->child(QStringLiteral("x")), std::nullopt);

    // An inline record that did not read is split by hand.
    const USTXNode broken = *root.child(QStringLiteral("broken"));
    EXPECT_EQ(broken.kind(), USTXNode::Kind::scalar);
    EXPECT_EQ(broken.stringMap(), (QHash<QString, QString>{{"a", "[1"}, {"b", "2"}}));

    // A block record leaves out nested collections.
    const USTXNode record = readUSTXText(QStringLiteral("r:\n  a: 1\n  b: [2]\n  c:\n    d: 3"));
    // The inline list [2] has a text and so stays in the map, while the block map under c is left
    // out.
    EXPECT_EQ(record.child(QStringLiteral("r"))->stringMap(),
              (QHash<QString, QString>{{"a", "1"}, {"b", "[2]"}}));
    EXPECT_TRUE(root.child(QStringLiteral("block"))->stringMap().isEmpty());
    EXPECT_TRUE(USTXNode::scalar(QStringLiteral("plain")).stringMap().isEmpty());
    // The item without a colon is skipped, while a lone colon gives an entry with an empty key and
    // an empty value.
    EXPECT_EQ(USTXNode::scalar(QStringLiteral("{'k': \"v\", bad, :}")).stringMap(),
              (QHash<QString, QString>{{"k", "v"}, {"", ""}}));
}

} // namespace
} // namespace orvel
