// The content files of the synthesis, pitch-curve, files, clean-up and
// settings sections: their blocks in order and the lists they carry.
#include "guide_content_support.h"

#include "help/guide_content.h"
#include "help/guide_figures.h"
#include "help/guide_file_operation_text.h"
#include "model/first_tempo_only_formats.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using K = GuideBlock::Kind;
using testing::blockKinds;
using testing::loadedSection;

// Uses QList's constructor from a size and a value: repeated(K::Step, 5) gives a list of five Step
// entries. It keeps the long runs in the table below readable.
QList<K> repeated(K kind, int times)
{
    return QList<K>(times, kind);
}

// Checks two things for each section: the kinds of its blocks in order, and that its steps are
// numbered without gaps from 1.
TEST(GuideSectionsSynthesisToSettingsTest, BlocksInOrder)
{
    struct Case {
        GuideSection section;
        QList<K> kinds;
    };
    // Runs of equal blocks are built with repeated() and joined with +, which needs a QList on its
    // left, hence the spelled-out QList<K>. The files page comes to 6 + 12 = 18 blocks.
    const Case cases[] = {
        {GuideSection::Synthesis,
         QList<K>{K::Paragraph, K::Pipeline, K::Paragraph} + repeated(K::Step, 5) +
             QList<K>{K::Callout, K::Callout}},
        {GuideSection::F0, {K::Paragraph, K::Figure, K::Figure, K::Terms}},
        {GuideSection::Files,
         QList<K>{K::Paragraph, K::Paragraph, K::Paragraph, K::Paragraph, K::Figure, K::Paragraph} +
             repeated(K::FileOperation, 12)},
        {GuideSection::Cleanup, {K::Paragraph, K::Paragraph, K::Figure, K::ItemGroups, K::Callout}},
        {GuideSection::Settings,
         QList<K>{K::Paragraph, K::Paragraph} + repeated(K::Step, 4) +
             QList<K>{K::Folders, K::Terms, K::Callout}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(GuideSections::rawValue(c.section)));
        const GuideSectionContent content = loadedSection(c.section);
        EXPECT_EQ(blockKinds(content), c.kinds);
        // Declared inside the section loop, so counting starts again for each page. A page without
        // steps, such as the clean-up one, passes this part with nothing to compare.
        int number = 0;
        for (const GuideBlock &block : content.blocks) {
            if (block.kind == K::Step) {
                // The counter is raised before the comparison, so the first step is compared with
                // 1. The macro evaluates its argument once, which makes the increment inside it
                // reliable.
                EXPECT_EQ(block.number, ++number);
            }
        }
    }
}

TEST(GuideSectionsSynthesisToSettingsTest, SynthesisStripAndBoxes)
{
    const GuideSectionContent content = loadedSection(GuideSection::Synthesis);
    // Three leading blocks, five steps and two callouts make ten, which puts the callouts at 8 and
    // 9.
    ASSERT_EQ(content.blocks.size(), 10);
    const auto &entries = content.blocks[1].pipeline;
    // Five cards with four arrows between them. An odd count is what lets the strip begin and end
    // with a card.
    ASSERT_EQ(entries.size(), 9);
    // Cards and arrows alternate, a card at either end; arrows carry no text.
    for (int i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        // Both sides are truth values, so this fails in either direction: for an arrow at an even
        // index and for anything else at an odd one.
        EXPECT_EQ(entries[i].icon == QLatin1String("arrow.right"), i % 2 == 1);
        // The same pattern for the label: empty at 1, 3, 5 and 7, filled at 0, 2, 4, 6 and 8.
        EXPECT_EQ(entries[i].label.isEmpty(), i % 2 == 1);
    }
    // The label contains a line break, which is part of the expected text.
    EXPECT_EQ(entries[0].label, QStringLiteral("MusicXML\n書き出し"));
    EXPECT_EQ(entries[8].icon, QStringLiteral("speaker.wave.2"));
    // The two boxes differ in both colour and icon, the blue one for information standing before
    // the orange warning.
    EXPECT_EQ(content.blocks[8].tint, StudioColor::SystemBlue);
    EXPECT_EQ(content.blocks[8].icon, QStringLiteral("info.circle"));
    EXPECT_EQ(content.blocks[9].tint, StudioColor::SystemOrange);
    EXPECT_EQ(content.blocks[9].icon, QStringLiteral("exclamationmark.triangle.fill"));
}

// Both figures are checked by the name stored in the content, and they are not interchangeable:
// the brush demo comes before the sketch.
TEST(GuideSectionsSynthesisToSettingsTest, PitchCurvePage)
{
    const GuideSectionContent content = loadedSection(GuideSection::F0);
    ASSERT_EQ(content.blocks.size(), 4);
    EXPECT_EQ(content.blocks[1].figure, QStringLiteral("f0BrushDemo"));
    EXPECT_EQ(content.blocks[2].figure, QStringLiteral("f0Sketch"));
    const auto &terms = content.blocks[3].terms;
    // Fatal, because the last of the five terms is read below.
    ASSERT_EQ(terms.size(), 5);
    EXPECT_EQ(content.blocks[3].spacing, 6);
    // The term keeps its space; the button it names has none.
    EXPECT_EQ(terms[4].term, QStringLiteral("f0 で再合成"));
    EXPECT_TRUE(terms[4].description.contains(QStringLiteral("「f0で再合成」")));
    // The command-line switch has to appear in the description exactly as it is typed, with its
    // two hyphens.
    EXPECT_TRUE(terms[4].description.contains(QStringLiteral("--skip-f0")));
}

// Checks the files page in two passes over its operation rows: first the titles and shortcuts as
// stored, then the text as GuideFileOperationText would show it.
TEST(GuideSectionsSynthesisToSettingsTest, FileFormatsAndOperations)
{
    EXPECT_EQ(GuideFigures::fileTypes().size(), 9);
    const GuideSectionContent content = loadedSection(GuideSection::Files);
    QStringList titles, shortcuts;
    for (const GuideBlock &block : content.blocks) {
        if (block.kind != K::FileOperation)
            continue;
        titles << block.title;
        shortcuts << block.key;
    }
    // An en dash, not a hyphen, marks an operation without a shortcut. The key is a text and has
    // to be there, so the content uses this mark instead of leaving it out.
    const QString none = QStringLiteral("–");
    // Twelve entries, one for each row, in page order. Ctrl+O stands in three of them, so a
    // shortcut does not identify a row.
    EXPECT_EQ(shortcuts,
              (QStringList{QStringLiteral("Ctrl+Alt+N"), QStringLiteral("Ctrl+O"), none,
                           QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+Shift+S"), none,
                           QStringLiteral("Ctrl+E"), none, none, QStringLiteral("Ctrl+O"),
                           QStringLiteral("Ctrl+O"), none}));
    // Needed before first() and last(), and also keeps the number of rows at twelve.
    ASSERT_EQ(titles.size(), 12);
    EXPECT_EQ(titles.first(), QStringLiteral("新しい曲"));
    EXPECT_EQ(titles.last(), QStringLiteral("取込後の整形"));

    // Only the import row names the formats that lose their tempo changes,
    // and with none it shows neither the placeholder nor that sentence.
    int withPlaceholder = 0;
    // Stands in for the translation lookup and returns its key unchanged. The shown text therefore
    // stays Japanese and can be compared with the content directly.
    const auto asWritten = [](const QString &key) { return key; };
    for (const GuideBlock &block : content.blocks) {
        if (block.kind != K::FileOperation)
            continue;
        SCOPED_TRACE(qPrintable(block.title));
        const QString text =
            GuideFileOperationText::shown(block.text, firstTempoOnlyFormats(), asWritten);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("%@")));
        EXPECT_FALSE(text.contains(QStringLiteral("テンポ変化")));
        // Looks at the stored text, not the shown one, because the placeholder is already gone
        // from the latter.
        if (block.text.contains(QStringLiteral("%@"))) {
            ++withPlaceholder;
            EXPECT_EQ(block.title, QStringLiteral("ソフトのインポート"));
            EXPECT_TRUE(text.endsWith(QStringLiteral("取り込むのは音符・歌詞・テンポ・拍子。")));
        } else {
            // A row without the placeholder has to pass through unchanged.
            EXPECT_EQ(text, block.text);
        }
    }
    // Makes sure the branch above really ran. Without this count, a content file that had lost its
    // placeholder would go through the loop with no failure.
    EXPECT_EQ(withPlaceholder, 1);
}

// The list block has four groups of two sorts: three with items and a count in their heading, and
// a last one that only has a description.
TEST(GuideSectionsSynthesisToSettingsTest, CleanupItemGroups)
{
    const GuideSectionContent content = loadedSection(GuideSection::Cleanup);
    ASSERT_EQ(content.blocks.size(), 5);
    const GuideBlock &list = content.blocks[3];
    EXPECT_EQ(list.spacing, 6);
    ASSERT_EQ(list.itemGroups.size(), 4);
    struct Group {
        const char *term;
        int items;
    };
    // The number in each heading is plain text in the content and has to agree with the items:
    // "歌詞（14）" goes with fourteen of them. Adding an item means changing the heading, this table
    // and the total below.
    const Group groups[] = {{"歌詞（14）", 14}, {"音符の形（4）", 4}, {"テンポ・拍子（3）", 3}};
    QStringList all;
    // Stops before the fourth group, which has no items and is checked separately.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.itemGroups[i].term, QString::fromUtf8(groups[i].term));
        EXPECT_EQ(list.itemGroups[i].items.size(), groups[i].items);
        all += list.itemGroups[i].items;
    }
    // 14 + 4 + 3 = 21.
    EXPECT_EQ(all.size(), 21);
    // A set drops repeats, so the same size as the list means that no item occurs twice, not even
    // in two different groups.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 21);
    // Finds items by the remark that they start switched off. Exactly one is expected, so marking
    // a second item that way fails the comparison below.
    const QStringList off = all.filter(QStringLiteral("（初めは外してある）"));
    EXPECT_EQ(off, QStringList{QStringLiteral("「っ」だけの音符を次の音符へ（初めは外してある）")});
    EXPECT_EQ(list.itemGroups[3].term, QStringLiteral("迷いやすい所の扱い"));
    // No items but a description is a valid group; a group with neither is refused, as the last
    // test here shows.
    EXPECT_TRUE(list.itemGroups[3].items.isEmpty());
    EXPECT_FALSE(list.itemGroups[3].description.isEmpty());
    EXPECT_EQ(content.blocks[4].tint, StudioColor::SystemGreen);
}

// The block positions follow from the page's order: two paragraphs and four steps fill 0 to 5, so
// the folder tree is at 6, the terms at 7 and the callout at 8.
TEST(GuideSectionsSynthesisToSettingsTest, SettingsFolderTreeAndTerms)
{
    const GuideSectionContent content = loadedSection(GuideSection::Settings);
    ASSERT_EQ(content.blocks.size(), 9);
    const auto &rows = content.blocks[6].folderRows;
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Only the top folder is highlighted, and the other four rows sit one level below it. The
        // tree is flat apart from that: no row has an indent of 2.
        EXPECT_EQ(rows[i].highlighted, i == 0);
        EXPECT_EQ(rows[i].indent, i == 0 ? 0 : 1);
    }
    EXPECT_EQ(rows[0].name, QStringLiteral("NEUTRINO/"));
    // The last row is an ellipsis instead of a named kind of folder, standing for whatever else
    // the folder holds.
    EXPECT_EQ(rows[4].icon, QStringLiteral("ellipsis"));
    EXPECT_EQ(content.blocks[7].terms.size(), 7);
    EXPECT_EQ(content.blocks[7].spacing, 6);
    EXPECT_EQ(content.blocks[8].tint, StudioColor::SystemOrange);
    // The folder names stay as written in every language.
    for (const auto &row : rows)
        EXPECT_TRUE(content.asWritten.contains(row.name)) << qPrintable(row.name);
}

// Covers the kinds whose entries are objects of their own, where a fault lies one or two levels
// below the block. The error still has to point to the block that holds it.
TEST(GuideSectionsSynthesisToSettingsTest, BrokenListBlocksAreRefused)
{
    using W = GuideContentError::What;
    struct Case {
        const char *name;
        const char *json;
        W what;
    };
    // For a group, an empty items list is UnknownValue, but neither items nor description is
    // MissingField. An indent has to be a whole number from zero up: 0.5 and -1 are both numbers,
    // so they give UnknownValue and not WrongType, while "yes" in place of a truth value is a
    // WrongType.
    const Case cases[] = {
        {"pipeline entry not an object", R"({"blocks": [{"kind": "pipeline", "entries": ["a"]}]})",
         W::WrongType},
        {"pipeline entry without label",
         R"({"blocks": [{"kind": "pipeline", "entries": [{"icon": "tag"}]}]})", W::MissingField},
        {"operation without shortcut",
         R"({"blocks": [{"kind": "fileOperation", "title": "a", "description": "b"}]})",
         W::MissingField},
        {"group with no items",
         R"({"blocks": [{"kind": "itemGroups", "spacing": 6, "rows": [{"term": "a", "items": []}]}]})",
         W::UnknownValue},
        {"item not a text",
         R"({"blocks": [{"kind": "itemGroups", "spacing": 6, "rows": [{"term": "a", "items": [1]}]}]})",
         W::WrongType},
        {"group with neither items nor description",
         R"({"blocks": [{"kind": "itemGroups", "spacing": 6, "rows": [{"term": "a"}]}]})",
         W::MissingField},
        {"fractional indent",
         R"({"blocks": [{"kind": "folders", "rows": [{"indent": 0.5, "icon": "folder", "highlighted": false, "name": "a", "note": "b"}]}]})",
         W::UnknownValue},
        {"negative indent",
         R"({"blocks": [{"kind": "folders", "rows": [{"indent": -1, "icon": "folder", "highlighted": false, "name": "a", "note": "b"}]}]})",
         W::UnknownValue},
        {"highlight not a truth value",
         R"({"blocks": [{"kind": "folders", "rows": [{"indent": 0, "icon": "folder", "highlighted": "yes", "name": "a", "note": "b"}]}]})",
         W::WrongType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::expectRefused(c.json, 0, c.what);
    }
}

} // namespace
} // namespace orvel
