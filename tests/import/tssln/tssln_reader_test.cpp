/*
 * Checks TSSLNReader against hand-made bytes and against trees from the test writer. A reader is
 * built over one byte array and asked for an integer, a value or a node; only then do its failure
 * and position mean anything, so the read comes first. The expectations separate malformed data,
 * whose bytes are present but break the format, from truncated data, which ends too early. Later
 * tests rest on earlier ones: trees consist of values, and values start with a packed integer. The
 * last test leaves bytes aside and checks how a value turns into a number or text.
 */
#include "import/tssln/tssln_reader.h"
#include "import/tssln/tssln_test_writer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace orvel::testing {
namespace {

using Failure = TSSLNReadFailure;

// Takes ints so that literals such as 0xFF can stand in a braced list without a cast; each one is
// cut to its low byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

TEST(TSSLNReaderTest, AnEmptyRootNodeReads)
{
    // The three zeros are the name's terminator, a property count of 0 and a child count of 0. A
    // packed zero is a single byte, so the whole node takes 13 bytes.
    const QByteArray data = QByteArray("TSSolution") + bytes({0, 0, 0});
    TSSLNReader reader(data);
    const std::optional<TSSLNNode> root = reader.readNode(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->type, QStringLiteral("TSSolution"));
    EXPECT_TRUE(root->props.isEmpty());
    EXPECT_TRUE(root->kids.empty());
    EXPECT_EQ(reader.pos(), data.size());
}

TEST(TSSLNReaderTest, PackedIntegers)
{
    // The head byte holds the sign in its top bit and the number of magnitude bytes in the rest,
    // and the magnitude follows low byte first: 0x81 0x05 is -5, and 0x02 0x34 0x12 is 0x1234.
    // Four magnitude bytes are the limit, so a head of 5 is malformed even though its five bytes
    // are there. After both kinds of failure the position stays just behind the head, or at 0 when
    // there was no head to read.
    struct Case {
        QByteArray data;
        std::optional<int64_t> value;
        std::optional<Failure> failure;
        qsizetype pos;
    } cases[] = {
        {bytes({0x81, 0x05}), -5, std::nullopt, 2},
        {bytes({0x80}), 0, std::nullopt, 1},
        {bytes({0x00, 0x33}), 0, std::nullopt, 1},
        {bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF}), 4294967295, std::nullopt, 5},
        {bytes({0x84, 0xFF, 0xFF, 0xFF, 0xFF}), -4294967295, std::nullopt, 5},
        {bytes({0x02, 0x34, 0x12, 0x99}), 0x1234, std::nullopt, 3},
        {bytes({0x05, 1, 2, 3, 4, 5}), std::nullopt, Failure::malformed, 1},
        {bytes({0x85, 1, 2, 3, 4, 5}), std::nullopt, Failure::malformed, 1},
        {bytes({0x02, 0x01}), std::nullopt, Failure::truncated, 1},
        {bytes({}), std::nullopt, Failure::truncated, 0},
    };
    for (const Case &c : cases) {
        TSSLNReader reader(c.data);
        EXPECT_EQ(reader.readVarInt(), c.value) << c.data.toHex().constData();
        EXPECT_EQ(reader.failure(), c.failure) << c.data.toHex().constData();
        EXPECT_EQ(reader.pos(), c.pos) << c.data.toHex().constData();
    }
}

TEST(TSSLNReaderTest, ValuesByTypeCode)
{
    // The first four bytes are -2 in little-endian order. The nines are surplus that an int32 read
    // has to step over without mixing into the result.
    const QByteArray intPayload = bytes({0xFE, 0xFF, 0xFF, 0xFF, 9, 9, 9, 9});
    // A value is a packed length, a type code and a payload, and the length counts the type code
    // too. A payload too short for its type is malformed, because the value ends where its length
    // says. A length that reaches beyond the data is truncated: in {1, 5, 1, 0} five bytes are
    // announced and two follow. Unknown type codes are no failure; they yield an empty value and
    // the reader moves past their payload.
    struct Case {
        const char *what;
        QByteArray data;
        std::optional<TSSLNValue> value;
        std::optional<Failure> failure;
        qsizetype pos = -1; // where a read ends; -1: after the whole data
    } cases[] = {
        {"bool true, no payload", tsslnRawValue(2, {}), TSSLNValue::ofBool(true), {}},
        {"bool false, payload skipped",
         tsslnRawValue(3, bytes({7, 7})),
         TSSLNValue::ofBool(false),
         {}},
        {"int32 without its 4 bytes", tsslnRawValue(1, {}), {}, Failure::malformed},
        {"int32 reads 4 of 8 payload bytes",
         tsslnRawValue(1, intPayload),
         TSSLNValue::ofInt(-2),
         {}},
        {"int64",
         tsslnRawValue(6, bytes({1, 0, 0, 0, 0, 0, 0, 0x80})),
         TSSLNValue::ofInt(std::numeric_limits<int64_t>::min() + 1),
         {}},
        {"int64 short", tsslnRawValue(6, bytes({1, 0, 0})), {}, Failure::malformed},
        {"double", tsslnValue(TSSLNValue::ofDouble(2.5)), TSSLNValue::ofDouble(2.5), {}},
        {"double short", tsslnRawValue(4, bytes({0, 0, 0, 0})), {}, Failure::malformed},
        {"text without its zeros",
         tsslnRawValue(5, QByteArray("abc") + bytes({0, 0, 0})),
         TSSLNValue::ofString(QStringLiteral("abc")),
         {}},
        {"text of zeros only",
         tsslnRawValue(5, bytes({0, 0})),
         TSSLNValue::ofString(QString()),
         {}},
        {"zero inside text stays",
         tsslnRawValue(5, QByteArray("a\0b", 3)),
         TSSLNValue::ofString(QString::fromUtf8("a\0b", 3)),
         {}},
        {"invalid UTF-8 text",
         tsslnRawValue(5, bytes({0x61, 0xFF})),
         TSSLNValue::ofString(QStringLiteral("a\uFFFD")),
         {}},
        {"binary", tsslnRawValue(8, bytes({0, 1, 2})), TSSLNValue::ofBinary(bytes({0, 1, 2})), {}},
        {"empty value takes only its length", bytes({0, 0x55}), TSSLNValue(), {}, 1},
        {"type 0 skipped", tsslnRawValue(0, bytes({1, 2})), TSSLNValue(), {}},
        {"type 7 skipped", tsslnRawValue(7, bytes({1, 2})), TSSLNValue(), {}},
        {"type 200 skipped", tsslnRawValue(200, {}), TSSLNValue(), {}},
        {"negative length", bytes({0x81, 1, 2}), {}, Failure::malformed},
        {"length past the end", bytes({1, 5, 1, 0}), {}, Failure::truncated},
        {"huge length, few bytes", bytes({4, 0xFF, 0xFF, 0xFF, 0xFF, 8}), {}, Failure::truncated},
    };
    for (const Case &c : cases) {
        TSSLNReader reader(c.data);
        const std::optional<TSSLNValue> value = reader.readValue();
        EXPECT_EQ(value, c.value) << c.what;
        EXPECT_EQ(reader.failure(), c.failure) << c.what;
        // The position is only compared after a successful read, so the table fixes no position
        // for failed ones. The 0x55 case needs its own number, since a zero length ends the value
        // after one byte.
        if (value) {
            EXPECT_EQ(reader.pos(), c.pos < 0 ? c.data.size() : c.pos) << c.what;
        }
    }
}

TEST(TSSLNReaderTest, NamesAndStructureFaults)
{
    // A complete value, so that in the rows using it the name or the count is the only thing
    // wrong.
    const QByteArray okValue = tsslnValue(TSSLNValue::ofBool(true));
    // Negative counts and empty names are malformed. A count of 4'000'000'000 still fits four
    // magnitude bytes, so it reads as a valid integer; the failure comes from the data ending
    // after the one property or child that is present, hence truncated.
    struct Case {
        const char *what;
        QByteArray data;
        Failure failure;
    } cases[] = {
        {"empty node type", tsslnName({}) + bytes({0, 0}), Failure::malformed},
        {"empty property name",
         tsslnName("Node") + tsslnVarInt(1) + tsslnName({}) + okValue + tsslnVarInt(0),
         Failure::malformed},
        {"type without terminator", QByteArray("TSSolution"), Failure::truncated},
        {"negative property count", tsslnName("Node") + tsslnVarInt(-1) + tsslnVarInt(0),
         Failure::malformed},
        {"negative child count", tsslnName("Node") + tsslnVarInt(0) + tsslnVarInt(-2),
         Failure::malformed},
        {"huge property count",
         tsslnName("Node") + tsslnVarInt(4'000'000'000) + tsslnName("A") + okValue,
         Failure::truncated},
        {"huge child count",
         tsslnName("Node") + tsslnVarInt(0) + tsslnVarInt(4'000'000'000) +
             tsslnTree(tsslnNode(QStringLiteral("Kid"))),
         Failure::truncated},
        {"property without value", tsslnName("Node") + tsslnVarInt(1) + tsslnName("A"),
         Failure::truncated},
    };
    for (const Case &c : cases) {
        TSSLNReader reader(c.data);
        EXPECT_FALSE(reader.readNode(0)) << c.what;
        EXPECT_EQ(reader.failure(), c.failure) << c.what;
    }
}

// Builds from the bottom up: the leaf is level 1 and each pass wraps the tree so far in one more
// node. chain(3) gives Level > Level > Leaf.
TSSLNNode chain(int levels)
{
    TSSLNNode node = tsslnNode(QStringLiteral("Leaf"));
    for (int i = 1; i < levels; ++i)
        node = tsslnNode(QStringLiteral("Level"), {}, {node});
    return node;
}

TEST(TSSLNReaderTest, NestingStopsAfterSixtyFiveLevels)
{
    // Counting the root as 0, a tree of 65 levels has its leaf at depth 64, the deepest the reader
    // accepts. One more level is reported as malformed, although the bytes are complete and well
    // formed otherwise.
    const QByteArray deepestTree = tsslnTree(chain(65));
    TSSLNReader deepest(deepestTree);
    EXPECT_TRUE(deepest.readNode(0));

    const QByteArray tooDeepTree = tsslnTree(chain(66));
    TSSLNReader tooDeep(tooDeepTree);
    EXPECT_FALSE(tooDeep.readNode(0));
    EXPECT_EQ(tooDeep.failure(), Failure::malformed);
}

TEST(TSSLNReaderTest, TreesReadBackAndEveryCutOffFails)
{
    // Chosen to cover what could get lost on the way: two properties with the same name, an
    // integer too big for 32 bits, text outside ASCII, a child without content, and a whole tree
    // embedded as binary, which stays plain bytes at this level.
    const TSSLNNode tree =
        tsslnNode(QStringLiteral("TSSolution"),
                  {{QStringLiteral("Name"), tsslnString(QStringLiteral("曲"))},
                   {QStringLiteral("Big"), tsslnInt(int64_t(1) << 40)},
                   {QStringLiteral("Name"), tsslnDouble(-0.25)}},
                  {tsslnNode(QStringLiteral("Tracks"), {},
                             {tsslnTrack(tsslnTree(tsslnState({{tsslnNote(0, 960, 0, 4, "ら")}})),
                                         QStringLiteral("Vo"))}),
                   tsslnNode(QStringLiteral("Empty"))});
    const QByteArray data = tsslnTree(tree);
    EXPECT_EQ(TSSLNReader::readTree(data), tree);
    // Bytes after the root node are ignored, not reported as a failure.
    EXPECT_EQ(TSSLNReader::readTree(data + "trailing bytes"), tree);
    // Compares addresses, not contents: with a repeated name the lookup gives the first property,
    // and the pointer leads into the node's own list.
    EXPECT_EQ(tree.value(QStringLiteral("Name")), &tree.props[0].second);
    EXPECT_EQ(tree.kidsNamed(QStringLiteral("Empty")).size(), 1);

    // Tries each proper prefix, from no bytes up to all but the last. Even the final byte is
    // needed, as it is the child count of the node "Empty". A cut must show as truncated wherever
    // it falls, in a name, a count, a length or a payload.
    for (qsizetype size = 0; size < data.size(); ++size) {
        TSSLNReader reader(QByteArrayView(data).first(size));
        EXPECT_FALSE(reader.readNode(0)) << size;
        EXPECT_EQ(reader.failure(), Failure::truncated) << size;
    }
}

TEST(TSSLNReaderTest, ValueReadings)
{
    const TSSLNValue binary = TSSLNValue::ofBinary("x");
    const TSSLNValue other;
    // One column per conversion: integer for intValue, plain for plainIntValue, number for
    // doubleValue and text for valueText. An empty optional means that the conversion has no
    // result.
    struct Case {
        const char *what;
        const TSSLNValue *value;
        std::optional<int64_t> integer;
        std::optional<int64_t> plain;
        std::optional<double> number;
        std::optional<QString> text;
    };
    // The cases below point into this array by index, so a new value belongs at the end; one put
    // in the middle would shift the others.
    const TSSLNValue values[] = {
        tsslnDouble(2.5),   tsslnDouble(-2.5),   tsslnDouble(1e12),
        tsslnDouble(NAN),   tsslnString(" 42 "), tsslnString(QStringLiteral("abc")),
        tsslnString("42"),  tsslnBool(true),     tsslnInt(-7),
        tsslnDouble(120.0), tsslnDouble(0.5),    tsslnString("12.5"),
    };
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and the text "12.5" gives 13. Large
    // numbers are capped at 268'435'455, and NaN becomes 0. Text converts through intValue but not
    // through plainIntValue; spaces around it are ignored for numbers yet kept in the text. A bool
    // counts as 1 for both integer readings but has no double. A missing value has no text at all,
    // while binary and empty values show "?".
    const Case cases[] = {
        {"2.5", &values[0], 3, 3, 2.5, QStringLiteral("2.5")},
        {"-2.5", &values[1], -3, -3, -2.5, QStringLiteral("-2.5")},
        {"1e12", &values[2], 268'435'455, 268'435'455, 1e12, QStringLiteral("1000000000000")},
        {"NaN", &values[3], 0, 0, std::nullopt /* checked below */, QStringLiteral("nan")},
        {"text 42 with spaces", &values[4], 42, std::nullopt, 42.0, QStringLiteral(" 42 ")},
        {"text abc", &values[5], std::nullopt, std::nullopt, std::nullopt, QStringLiteral("abc")},
        {"text 42", &values[6], 42, std::nullopt, 42.0, QStringLiteral("42")},
        {"true", &values[7], 1, 1, std::nullopt, QStringLiteral("true")},
        {"int", &values[8], -7, -7, -7.0, QStringLiteral("-7")},
        {"120.0", &values[9], 120, 120, 120.0, QStringLiteral("120")},
        {"0.5", &values[10], 1, 1, 0.5, QStringLiteral("0.5")},
        {"text 12.5", &values[11], 13, std::nullopt, 12.5, QStringLiteral("12.5")},
        {"binary", &binary, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("?")},
        {"other", &other, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("?")},
        {"missing", nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TSSLNValue::intValue(c.value), c.integer) << c.what;
        EXPECT_EQ(TSSLNValue::plainIntValue(c.value), c.plain) << c.what;
        // NaN is unequal to itself, so a table comparison could not pass; it is checked on its own
        // after the loop.
        if (c.value != &values[3]) {
            EXPECT_EQ(TSSLNValue::doubleValue(c.value), c.number) << c.what;
        }
        EXPECT_EQ(TSSLNValue::valueText(c.value), c.text) << c.what;
    }
    const auto nan = TSSLNValue::doubleValue(&values[3]);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    // Infinity written as text is a valid double but has no integer reading, unlike a NaN double,
    // which gives 0.
    const TSSLNValue infText = tsslnString(QStringLiteral(" inf "));
    EXPECT_EQ(TSSLNValue::doubleValue(&infText), std::numeric_limits<double>::infinity());
    EXPECT_EQ(TSSLNValue::intValue(&infText), std::nullopt);
}

} // namespace
} // namespace orvel::testing
