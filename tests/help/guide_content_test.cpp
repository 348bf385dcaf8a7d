/*
 * Feeds JSON to the guide's content parser and checks what comes back: blocks in file order for a
 * sound text, a typed error for a broken one. It then loads each section's real file, and the last
 * test gathers the texts that those sections' rows and the shortcut table look up. Each gathered
 * text is held against the shared translation table, where wording and shortcut names are compared
 * language by language. The two functions built on regular expressions serve that last test.
 */
#include "guide_content_support.h"

#include "base/translation_table.h"
#include "help/guide_content.h"
#include "help/guide_shortcut.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::parsedContent;

// Six kinds of block stand in one text, and the result keeps their order, so the checks find each
// block by its index. Names in the file become typed values on the way: the callout's "yellow"
// must arrive as StudioColor::SystemYellow.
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
    // The streamed message is evaluated only when the assertion fails. On success the variant
    // holds no error, and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<GuideSectionContent>(result))
        << qPrintable(std::get<GuideContentError>(result).message());
    const auto &content = std::get<GuideSectionContent>(result);
    // An assertion that stops the test, since the lines below index up to blocks[5].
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
    // The "unknown kind" text puts a sound paragraph at index 0 and the bad block at 1, so an
    // error that merely reported the first block would not pass. The "too deep" text has a valid,
    // empty block list, so the nesting under "x" alone must cause the refusal, and it counts
    // against the file as a whole.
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
        // Failures inside expectRefused carry this name. Its ASSERT leaves only the helper, so the
        // remaining cases still run.
        SCOPED_TRACE(c.name);
        testing::expectRefused(c.json, c.block, c.what);
    }
}

// Goes by allCases(), so a section added there is covered without a change here. EXPECT keeps the
// loop going, and one run names each file that fails.
TEST(GuideContentTest, TheTwentyFilesLoad)
{
    for (GuideSection section : GuideSections::allCases()) {
        const auto result = GuideContent::load(section);
        EXPECT_TRUE(std::holds_alternative<GuideSectionContent>(result))
            << qPrintable(std::get<GuideContentError>(result).message());
    }
}

// What another platform calls its modifier keys, its computers, its file
// browser, its terminal or its graphics interface. The program runs here,
// where the keys are Ctrl, Alt and Shift.
const QRegularExpression &otherPlatformWording()
{
    // Case-sensitive and not bound to whole words: "Machine" matches through "Mac" and "Optional"
    // through "Option", so texts and translations must do without such words too.
    static const QRegularExpression words(
        QStringLiteral("[⌘⌥⇧⌃]|Mac|macOS|Apple|Intel|Metal|Option|Command|Finder|Terminal|隔離属性"));
    return words;
}

// The shortcuts a text names, sorted.
QStringList keysIn(const QString &text)
{
    // Modifiers joined by "+" and a final key count as one shortcut, so "Ctrl+Shift+Z" is found
    // whole. A capital followed by a small letter is no key: "Ctrl+Click" gives nothing, while
    // "Alt+Click" gives "Alt". Without Unicode properties \b treats Japanese letters as non-word
    // characters, so "Alt" is still found when kana follow it directly.
    static const QRegularExpression keys(
        QStringLiteral("(?:(?:Ctrl|Alt|Shift|fn)\\+)+(?:F\\d{1,2}\\b|[A-Z](?![a-z])|[,/?])|"
                       "\\bF8\\b|\\bAlt\\b"));
    QStringList found;
    for (auto it = keys.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    // Languages order their words differently, so order must not matter. Duplicates stay: a
    // shortcut named twice in the Japanese must be named twice in the translation.
    found.sort();
    return found;
}

// Japanese is absent because the lookup key is itself the Japanese text.
constexpr AppLanguage::Lang kTranslated[] = {AppLanguage::Lang::En, AppLanguage::Lang::Zh,
                                             AppLanguage::Lang::Ko};

// Every text of every section reads in each language: it has an English,
// Chinese and Korean row, or is one of the few its file keeps as written,
// which have none. No text or translation uses another platform's wording,
// and each translation names the same keys and shortcuts as its Japanese.
TEST(GuideContentTest, EveryTextReadsInEachLanguageWithThisPlatformsKeys)
{
    const TranslationTable &table = TranslationTable::shared();
    struct Text {
        QString where;
        QString key;
        // The shortcut table's entries leave this at false, so they always need a row in each
        // language.
        bool asWritten = false;
    };
    QList<Text> texts;
    for (GuideSection section : GuideSections::allCases()) {
        const GuideSectionContent content = testing::loadedSection(section);
        const QString file = GuideSections::rawValue(section);
        for (const QString &key : testing::lookedUpTexts(content))
            texts.append({file, key, content.asWritten.contains(key)});
        // Keys are shown as written; they still name this platform's keys.
        for (const GuideBlock &block : content.blocks)
            EXPECT_FALSE(block.key.contains(otherPlatformWording()))
                << qPrintable(file) << ": " << qPrintable(block.key);
    }
    for (const GuideShortcut &row : guideShortcuts()) {
        texts.append({QStringLiteral("shortcut table"), row.group});
        texts.append({QStringLiteral("shortcut table"), row.action});
        EXPECT_FALSE(row.keys.contains(otherPlatformWording())) << qPrintable(row.keys);
    }

    for (const Text &text : std::as_const(texts)) {
        SCOPED_TRACE(qPrintable(text.where + QStringLiteral(": ") + text.key));
        EXPECT_FALSE(text.key.contains(otherPlatformWording()));
        if (text.asWritten) {
            // A text kept as written must have no row; listing it in the file while the table also
            // translates it fails here.
            EXPECT_EQ(table.text(text.key, AppLanguage::Lang::En), nullptr);
            continue;
        }
        for (AppLanguage::Lang lang : kTranslated) {
            SCOPED_TRACE(qPrintable(AppLanguage::rawValue(lang)));
            const QString *shown = table.text(text.key, lang);
            // A missing row and an empty one count alike, and the continue keeps the null pointer
            // from being dereferenced below.
            if (!shown || shown->isEmpty()) {
                ADD_FAILURE() << "no row";
                continue;
            }
            EXPECT_FALSE(shown->contains(otherPlatformWording())) << qPrintable(*shown);
            EXPECT_EQ(keysIn(*shown), keysIn(text.key)) << qPrintable(*shown);
        }
    }
}

} // namespace
} // namespace orvel
