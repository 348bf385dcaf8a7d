/*
 * Checks how the project's JSON object is picked out of the file's bytes. A file may hold several
 * documents separated by zero bytes, and readProjectJSON returns the one with the highest version,
 * or nothing when no piece is a JSON object.
 */
#include "import/svp/svp_parser.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// No object at all stays distinct from an object without a numeric version, which reads as 0.
std::optional<double> versionOf(const std::optional<QJsonObject> &root)
{
    if (!root)
        return std::nullopt;
    return root->value(u"version").toDouble();
}

TEST(SVPProjectJsonTest, ByteOrderMarkAndTrailingPaddingAreIgnored)
{
    const QByteArray padded =
        QByteArray("\xEF\xBB\xBF{\"version\": 7}") + QByteArray(3, '\0') + QByteArray(" \r\n\t");
    EXPECT_EQ(versionOf(SVPParser::readProjectJSON(padded)), 7);
}

TEST(SVPProjectJsonTest, OfSeveralDocumentsTheHighestVersionWins)
{
    // A zero byte follows every piece, the last included, so each case also ends in a separator,
    // and an empty piece puts two in a row.
    const auto join = [](std::initializer_list<QByteArray> pieces) {
        QByteArray bytes;
        for (const QByteArray &piece : pieces)
            bytes += piece + QByteArray(1, '\0');
        return bytes;
    };
    struct Case {
        QByteArray bytes;
        std::optional<double> version;
    } cases[] = {
        {join({"{\"version\": 100}", "{\"version\": 139}"}), 139},
        {join({"{\"version\": 139}", "{\"version\": 100}"}), 139},
        // Equal versions keep the first; a missing version counts as 0.
        {join({"{\"version\": 5, \"name\": \"a\"}", "{\"version\": 5, \"name\": \"b\"}"}), 5},
        {join({"{\"name\": \"x\"}", "{\"version\": \"9\"}"}), 0},
        // Pieces that are not objects, or not JSON, are passed over.
        {join({"[1, 2]", "garbage", "\xEF\xBB\xBF {\"version\": 3} \n", "", "{\"version\": 2}"}),
         3},
        {join({"[1, 2]", "7"}), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionOf(SVPParser::readProjectJSON(c.bytes)), c.version)
            << c.bytes.toStdString();

    // The version alone cannot show which of two equal documents was kept, so the name is checked.
    const auto first = SVPParser::readProjectJSON(
        join({"{\"version\": 5, \"name\": \"a\"}", "{\"version\": 5, \"name\": \"b\"}"}));
    EXPECT_EQ(first->value(u"name").toString(), QStringLiteral("a"));
}

TEST(SVPProjectJsonTest, TextThatIsNotAnObjectGivesNothing)
{
    // The unclosed track list stands for a file that was cut short.
    for (const QByteArray bytes : {QByteArray(), QByteArray("[]"), QByteArray("\"svp\""),
                                   QByteArray("{\"tracks\": ["), QByteArray("not json")})
        EXPECT_FALSE(SVPParser::readProjectJSON(bytes)) << bytes.toStdString();
}

} // namespace
} // namespace orvel
