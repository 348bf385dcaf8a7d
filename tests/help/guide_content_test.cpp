#include "guide_content_support.h"

#include "help/guide_content.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::parsedContent;

TEST(GuideContentTest, ReadsEveryKindInOrder)
{
    const auto result = parsedContent(R"({
      "blocks": [
        {"kind": "paragraph", "text": "段落"},
        {"kind": "callout", "icon": "lightbulb.fill", "tint": "yellow", "text": "ヒント"},
        {"kind": "step", "number": 2, "title": "題", "text": "説明"},
        {"kind": "terms", "spacing": 6, "rows": [{"term": "語", "description": "意味"}]},
        {"kind": "toolEntry", "icon": "cursorarrow", "name": "矢印ツール", "key": "A", "detail": "動かす"},
        {"kind": "figure", "name": "buttonRoles"}
      ],
      "asWritten": ["NEUTRINO"]
    })");
    ASSERT_TRUE(std::holds_alternative<GuideSectionContent>(result))
        << qPrintable(std::get<GuideContentError>(result).message());
    const auto &content = std::get<GuideSectionContent>(result);
    ASSERT_EQ(content.blocks.size(), 6);
    using K = GuideBlock::Kind;
    EXPECT_EQ(content.blocks[0].kind, K::Paragraph);
    EXPECT_EQ(content.blocks[0].text, QStringLiteral("段落"));
    EXPECT_EQ(content.blocks[1].tint, StudioColor::SystemYellow);
    EXPECT_EQ(content.blocks[2].number, 2);
    EXPECT_EQ(content.blocks[3].spacing, 6);
    ASSERT_EQ(content.blocks[3].terms.size(), 1);
    EXPECT_EQ(content.blocks[3].terms[0].description, QStringLiteral("意味"));
    EXPECT_EQ(content.blocks[4].key, QStringLiteral("A"));
    EXPECT_EQ(content.blocks[5].figure, QStringLiteral("buttonRoles"));
    EXPECT_EQ(content.asWritten, QStringList{QStringLiteral("NEUTRINO")});
}

TEST(GuideContentTest, BrokenFilesGiveTypedErrors)
{
    using W = GuideContentError::What;
    struct Case {
        const char *name;
        const char *json;
        int block;
        W what;
    };
    const Case cases[] = {
        {"not json", "{\"blocks\": [", -1, W::NotJson},
        {"not an object", "[]", -1, W::WrongType},
        {"no blocks", "{}", -1, W::MissingField},
        {"blocks not a list", R"({"blocks": {}})", -1, W::WrongType},
        {"unknown kind", R"({"blocks": [{"kind": "paragraph", "text": "a"}, {"kind": "video"}]})", 1,
         W::UnknownKind},
        {"missing text", R"({"blocks": [{"kind": "paragraph"}]})", 0, W::MissingField},
        {"wrong type", R"({"blocks": [{"kind": "step", "number": "1", "title": "a", "text": "b"}]})",
         0, W::WrongType},
        {"term row wrong type", R"({"blocks": [{"kind": "terms", "spacing": 6, "rows": ["a"]}]})", 0,
         W::WrongType},
        {"unknown tint",
         R"({"blocks": [{"kind": "callout", "icon": "x", "tint": "mauve", "text": "a"}]})", 0,
         W::UnknownValue},
        {"unknown figure", R"({"blocks": [{"kind": "figure", "name": "movie"}]})", 0,
         W::UnknownValue},
        {"too deep", R"({"blocks": [], "x": [[[[[[[[[1]]]]]]]]]})", -1, W::TooDeep},
        {"asWritten not texts", R"({"blocks": [], "asWritten": [1]})", -1, W::WrongType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parsedContent(c.json);
        ASSERT_TRUE(std::holds_alternative<GuideContentError>(result));
        const auto &error = std::get<GuideContentError>(result);
        EXPECT_EQ(error.file, QStringLiteral("test.json"));
        EXPECT_EQ(error.block, c.block);
        EXPECT_EQ(error.what, c.what);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST(GuideContentTest, TheTwentyFilesLoad)
{
    for (GuideSection section : GuideSections::allCases()) {
        const auto result = GuideContent::load(section);
        EXPECT_TRUE(std::holds_alternative<GuideSectionContent>(result))
            << qPrintable(std::get<GuideContentError>(result).message());
    }
}

} // namespace
} // namespace orvel
