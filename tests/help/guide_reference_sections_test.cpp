// The guide's reference sections: shortcuts, glossary, troubleshooting,
// requirements and rights, as their content files give them.
#include "guide_content_support.h"

#include "help/guide_content.h"
#include "help/guide_shortcut.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Kind = GuideBlock::Kind;
using testing::loadedSection;
using testing::parsedContent;

// The first half parses a good text and looks at the fields it yields; the second half feeds
// broken variants of the faq block and checks the error each one gives. A faq block needs both
// spacing and items, while shortcutTable and creditCard need nothing beyond their kind.
TEST(GuideReferenceSectionsTest, ReadsQuestionsAndTheFixedBlocks)
{
    const auto result = parsedContent(R"({"blocks": [
        {"kind": "faq", "spacing": 12, "items": [{"question": "問1", "answer": "答1"},
                                                 {"question": "問2", "answer": "答2"}]},
        {"kind": "shortcutTable"},
        {"kind": "creditCard"}]})");
    // The result holds either the content or an error. The streamed message is evaluated only when
    // the assertion fails, so std::get on the error alternative is not reached after a good parse,
    // where it would throw.
    ASSERT_TRUE(std::holds_alternative<GuideSectionContent>(result))
        << qPrintable(std::get<GuideContentError>(result).message());
    const auto &blocks = std::get<GuideSectionContent>(result).blocks;
    // A fatal check, because the lines below index blocks 0 to 2. The same holds for the question
    // count before questions[1] is read.
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].kind, Kind::FAQ);
    EXPECT_EQ(blocks[0].spacing, 12);
    ASSERT_EQ(blocks[0].questions.size(), 2);
    EXPECT_EQ(blocks[0].questions[1].question, QStringLiteral("問2"));
    EXPECT_EQ(blocks[0].questions[1].answer, QStringLiteral("答2"));
    EXPECT_EQ(blocks[1].kind, Kind::ShortcutTable);
    EXPECT_EQ(blocks[2].kind, Kind::CreditCard);

    using W = GuideContentError::What;
    struct Case {
        const char *name;
        const char *json;
        W what;
    };
    // Each row carries one fault. An absent key gives MissingField, a key with the wrong JSON type
    // gives WrongType, and a value of the right type outside its range gives UnknownValue: a
    // spacing of -1 is a number, so it is not a WrongType.
    const Case broken[] = {
        {"no items", R"({"blocks": [{"kind": "faq", "spacing": 12}]})", W::MissingField},
        {"item not an object", R"({"blocks": [{"kind": "faq", "spacing": 12, "items": ["問"]}]})",
         W::WrongType},
        {"no answer",
         R"({"blocks": [{"kind": "faq", "spacing": 12, "items": [{"question": "問"}]}]})",
         W::MissingField},
        {"answer not a text",
         R"({"blocks": [{"kind": "faq", "spacing": 12, "items": [{"question": "問", "answer": 1}]}]})",
         W::WrongType},
        {"negative spacing", R"({"blocks": [{"kind": "faq", "spacing": -1, "items": []}]})",
         W::UnknownValue},
    };
    for (const Case &c : broken) {
        SCOPED_TRACE(c.name);
        // The broken block is the only one in its text, so the block index handed over is 0.
        testing::expectRefused(c.json, 0, c.what);
    }
}

// Pins the glossary as its content file gives it: one introductory paragraph, then a single block
// with the terms. Adding, renaming or moving a term means changing the list here too.
TEST(GuideReferenceSectionsTest, GlossaryHasItsTwentyTermsInOrder)
{
    const GuideSectionContent content = loadedSection(GuideSection::Glossary);
    ASSERT_EQ(content.blocks.size(), 2);
    EXPECT_EQ(content.blocks[0].kind, Kind::Paragraph);
    // A reference into content, which stays valid because content lives to the end of the test.
    const GuideBlock &terms = content.blocks[1];
    ASSERT_EQ(terms.kind, Kind::Terms);
    EXPECT_EQ(terms.spacing, 7);
    QStringList names;
    for (const GuideBlock::Term &term : terms.terms)
        names << term.term;
    // List equality covers length and order as well as wording, so a missing, extra or swapped
    // term fails here without a separate count.
    EXPECT_EQ(names, (QStringList{"モーラ", "f0", "ベロシティ", "MusicXML", "MIDI", "timing.lab",
                                  "melspec", "ボコーダー", "スラー / タイ", "ブレス", "拗音 / 促音",
                                  "クオンタイズ", "キャラクター", "スナップショット", "ノーマライズ",
                                  "スケールアシスト", "再生ヘッド", "rkproj", "ミックスダウン",
                                  "ミキサー"}));
    // Six of the twenty terms are marked to stay as written. They are the ones in Latin letters,
    // listed in the order in which they occur among the terms.
    EXPECT_EQ(content.asWritten, (QStringList{"f0", "MusicXML", "MIDI", "timing.lab", "melspec",
                                              "rkproj"}));
}

// Checks two sections that each consist of a single block: the questions, and the requirements,
// which use the same Terms kind as the glossary but with a spacing of 6 instead of 7.
TEST(GuideReferenceSectionsTest, FourteenQuestionsAndSixRequirements)
{
    const GuideSectionContent faq = loadedSection(GuideSection::Faq);
    ASSERT_EQ(faq.blocks.size(), 1); // no paragraph before the questions
    ASSERT_EQ(faq.blocks[0].kind, Kind::FAQ);
    EXPECT_EQ(faq.blocks[0].spacing, 12);
    // Fatal, since first() and last() below need a list that is not empty. Only the count and the
    // two end questions are pinned, so the wording of the twelve between them can change freely.
    ASSERT_EQ(faq.blocks[0].questions.size(), 14);
    EXPECT_EQ(faq.blocks[0].questions.first().question,
              QStringLiteral("「ミックスダウン」を押しても始まりません。"));
    EXPECT_EQ(faq.blocks[0].questions.last().question,
              QStringLiteral("音量・パン・ミュート・ソロはどこで変えますか。"));

    const GuideSectionContent specs = loadedSection(GuideSection::Specs);
    ASSERT_EQ(specs.blocks.size(), 1);
    ASSERT_EQ(specs.blocks[0].kind, Kind::Terms);
    EXPECT_EQ(specs.blocks[0].spacing, 6);
    QStringList labels;
    for (const GuideBlock::Term &term : specs.blocks[0].terms)
        labels << term.term;
    EXPECT_EQ(labels, (QStringList{"OS", "CPU", "メモリ", "ストレージ", "GPU", "別途必要"}));
    EXPECT_EQ(specs.blocks[0].terms[0].description, QStringLiteral("Debian 12 以降（64 ビット）"));
    // Of the six labels only the three in Latin letters stay as written; the Japanese ones are
    // left out of this list.
    EXPECT_EQ(specs.asWritten, (QStringList{"OS", "CPU", "GPU"}));
}

TEST(GuideReferenceSectionsTest, ShortcutsAndRightsAreParagraphThenTheirOwnBlock)
{
    struct Case {
        GuideSection section;
        Kind second;
    };
    // Both elements are spelled out as Case so that the braces form an initializer list of one
    // type, which the loop can walk.
    for (const Case &c : {Case{GuideSection::Shortcuts, Kind::ShortcutTable},
                          Case{GuideSection::Rights, Kind::CreditCard}}) {
        const GuideSectionContent content = loadedSection(c.section);
        ASSERT_EQ(content.blocks.size(), 2);
        EXPECT_EQ(content.blocks[0].kind, Kind::Paragraph);
        EXPECT_EQ(content.blocks[1].kind, c.second);
    }
    // The keys read the same in every language.
    const QStringList asWritten = loadedSection(GuideSection::Shortcuts).asWritten;
    // Goes from the table to the content file: a shortcut added to guideShortcuts() without its
    // keys in asWritten fails here. The reverse is not checked, so further entries in asWritten do
    // no harm.
    for (const GuideShortcut &row : guideShortcuts())
        EXPECT_TRUE(asWritten.contains(row.keys)) << qPrintable(row.keys);
}

} // namespace
} // namespace orvel
