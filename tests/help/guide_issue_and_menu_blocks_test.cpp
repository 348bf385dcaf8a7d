// The content files' blocks for the issues window's picture and the menu
// table: what they read and what they refuse.
#include "guide_content_support.h"

#include "help/guide_content.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::parsedContent;

// The two sample rows differ in tint, place and message, so mixed-up rows or a tint shared by the
// whole block would show. "danger" must become StudioDanger and "yellow" SystemYellow.
TEST(GuideIssueAndMenuBlocksTest, ReadsTheSampleRowsAndAMenuRow)
{
    const auto result = parsedContent(R"({"blocks": [
        {"kind": "issuesPreview", "rows": [
          {"icon": "exclamationmark.octagon.fill", "tint": "danger", "place": "場所1", "message": "本文1"},
          {"icon": "exclamationmark.triangle.fill", "tint": "yellow", "place": "場所2", "message": "本文2"}]},
        {"kind": "menuRow", "menu": "編集", "items": "取り消し Ctrl+Z ／ やり直し", "description": "説明"}
    ]})");
    ASSERT_TRUE(std::holds_alternative<GuideSectionContent>(result))
        << qPrintable(std::get<GuideContentError>(result).message());
    const auto &blocks = std::get<GuideSectionContent>(result).blocks;
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].kind, GuideBlock::Kind::IssuesPreview);
    // Stops the test before rows 0 and 1 are indexed.
    ASSERT_EQ(blocks[0].issueSamples.size(), 2);
    EXPECT_EQ(blocks[0].issueSamples[0].tint, StudioColor::StudioDanger);
    EXPECT_EQ(blocks[0].issueSamples[1].tint, StudioColor::SystemYellow);
    EXPECT_EQ(blocks[0].issueSamples[1].icon, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(blocks[0].issueSamples[1].place, QStringLiteral("場所2"));
    EXPECT_EQ(blocks[0].issueSamples[1].message, QStringLiteral("本文2"));
    EXPECT_EQ(blocks[1].kind, GuideBlock::Kind::MenuRow);
    EXPECT_EQ(blocks[1].menuItems.menu, QStringLiteral("編集"));
    // The items stay one string, separator and shortcut included; nothing splits them into single
    // commands.
    EXPECT_EQ(blocks[1].menuItems.items, QStringLiteral("取り消し Ctrl+Z ／ やり直し"));
    EXPECT_EQ(blocks[1].menuItems.description, QStringLiteral("説明"));
}

// A fault inside a row is reported with the index of its block, not of the row. Each text holds a
// single block, so the expected index is 0 throughout.
TEST(GuideIssueAndMenuBlocksTest, BrokenBlocksAreRefusedWithTheirIndex)
{
    using W = GuideContentError::What;
    struct Case {
        const char *name;
        const char *json;
        W what;
    };
    // Each text breaks one rule and is otherwise complete, so the error can come only from that
    // fault. The row without a message, for example, still has its icon, tint and place. "mauve"
    // is a string, as a tint must be, but names no known colour, hence UnknownValue and not
    // WrongType; the menu given as the number 1 is the WrongType counterpart.
    const Case cases[] = {
        {"rows missing", R"({"blocks": [{"kind": "issuesPreview"}]})", W::MissingField},
        {"row not an object", R"({"blocks": [{"kind": "issuesPreview", "rows": ["a"]}]})",
         W::WrongType},
        {"row without a message",
         R"({"blocks": [{"kind": "issuesPreview", "rows": [{"icon": "x", "tint": "yellow", "place": "p"}]}]})",
         W::MissingField},
        {"row with an unknown tint",
         R"({"blocks": [{"kind": "issuesPreview", "rows": [{"icon": "x", "tint": "mauve", "place": "p", "message": "m"}]}]})",
         W::UnknownValue},
        {"menu row without a description",
         R"({"blocks": [{"kind": "menuRow", "menu": "編集", "items": "取り消し"}]})", W::MissingField},
        {"menu row with a number", R"({"blocks": [{"kind": "menuRow", "menu": 1, "items": "a", "description": "b"}]})",
         W::WrongType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed ASSERT in the helper returns from the helper alone, so the cases after it are
        // still checked.
        testing::expectRefused(c.json, 0, c.what);
    }
}

} // namespace
} // namespace orvel
