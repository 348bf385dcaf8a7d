// The content of the guide's sections on tracks and the mixer, the
// parameters window, mixdown and the log, the issues window and the menu
// bar: their blocks in order and the texts that must stay exactly as
// written.
#include "guide_content_support.h"

#include "base/translation_table.h"
#include "help/guide_content.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using BlockKind = GuideBlock::Kind;
using testing::loadedSection;

// Returns the terms of the first Terms block and ignores later ones, which is enough for pages
// with a single such block. Without one the list is empty, so callers check the size before they
// index.
QList<GuideBlock::Term> termsOf(const GuideSectionContent &content)
{
    for (const GuideBlock &block : content.blocks)
        if (block.kind == BlockKind::Terms)
            return block.terms;
    return {};
}

// Picks the steps out in page order, whatever stands between them. The blocks are copied, so the
// result does not depend on the content it came from.
QList<GuideBlock> stepsOf(const GuideSectionContent &content)
{
    QList<GuideBlock> steps;
    for (const GuideBlock &block : content.blocks)
        if (block.kind == BlockKind::Step)
            steps << block;
    return steps;
}

// Goes from the outline to the details: the kinds first, then the eight steps, the warning, and
// the terms at the end.
TEST(GuideSectionsTracksToMenuBarTest, TrackSectionBlocksInOrder)
{
    const GuideSectionContent content = loadedSection(GuideSection::Character);
    EXPECT_EQ(testing::blockKinds(content), (QList<BlockKind>{BlockKind::Paragraph, BlockKind::Step, BlockKind::Step, BlockKind::Step,
                                           BlockKind::Step, BlockKind::Step, BlockKind::Step, BlockKind::Step,
                                           BlockKind::Step, BlockKind::Callout, BlockKind::Paragraph,
                                           BlockKind::Terms}));
    const QStringList titles = {"一覧を開く",         "声を試聴する",
                                "クリックで選択",     "ミュート・ソロ・音量・パン",
                                "モデルを足したら再スキャン", "声の絵を足す（任意）",
                                "ピアノロールを開く", "トラックを複製する"};
    const QList<GuideBlock> steps = stepsOf(content);
    // Fatal, since the loop and the read of steps[3] below rely on eight entries.
    ASSERT_EQ(steps.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // The stored number counts from 1 and the index from 0. Number and title are checked
        // together, so swapping two steps fails on both.
        EXPECT_EQ(steps[i].number, i + 1);
        EXPECT_EQ(steps[i].title, titles[i]);
    }
    // The modifier is this platform's, as the faders' own help words it.
    EXPECT_TRUE(steps[3].text.contains(QStringLiteral("Alt を押しながら")));

    // One paragraph and eight steps fill positions 0 to 8, which puts the callout at 9.
    const GuideBlock &warning = content.blocks[9];
    EXPECT_EQ(warning.tint, StudioColor::SystemOrange);
    EXPECT_EQ(warning.icon, QStringLiteral("exclamationmark.triangle.fill"));

    const QList<GuideBlock::Term> terms = termsOf(content);
    ASSERT_EQ(terms.size(), 3);
    EXPECT_EQ(terms[0].term, QStringLiteral("トラックの列"));
    EXPECT_EQ(terms[1].term, QStringLiteral("MASTER"));
    EXPECT_EQ(terms[2].term, QStringLiteral("開く・閉じる"));
    EXPECT_TRUE(terms[2].description.contains(
        QStringLiteral("F8（F8 が音楽の再生などの特殊キーのキーボードでは fn+F8）")));
    // The terms are the last block of the page, so this is the spacing of the terms read above.
    EXPECT_EQ(content.blocks.last().spacing, 6);
    // MASTER is the one term of the three that stays the same in every language.
    EXPECT_EQ(content.asWritten, QStringList{QStringLiteral("MASTER")});
}

// The four switches are command-line words and have to reach the reader untranslated. That is
// checked from two sides: the content lists them as written, and the translation table has no row
// for them.
TEST(GuideSectionsTracksToMenuBarTest, ParameterTermsKeepTheSwitchesAsWritten)
{
    const GuideSectionContent content = loadedSection(GuideSection::Parameters);
    EXPECT_EQ(testing::blockKinds(content),
              (QList<BlockKind>{BlockKind::Paragraph, BlockKind::Paragraph, BlockKind::Figure, BlockKind::Terms}));
    EXPECT_EQ(content.blocks[2].figure, QStringLiteral("neutrinoFlow"));
    QStringList names;
    for (const GuideBlock::Term &term : termsOf(content))
        names << term.term;
    EXPECT_EQ(names, (QStringList{"移調", "サポートモデル", "GPU を使う", "部分再合成",
                                  "--skip-timing", "--skip-f0", "--skip-melspec", "--skip-wav",
                                  "単一フレーズ予測"}));
    // Takes four names starting at index 4, that is positions 4 to 7. A term added before the
    // switches moves this window, and the comparison below then fails.
    const QStringList switches = names.mid(4, 4);
    // Equality, not containment: nothing but the switches may be marked as written on this page.
    // The table lookup after this gives a null pointer for a name that has no row.
    EXPECT_EQ(content.asWritten, switches);
    // No row: they show as written in every language.
    for (const QString &name : switches)
        EXPECT_EQ(TranslationTable::shared().text(name, AppLanguage::Lang::En), nullptr) << qPrintable(name);
}

// The first five terms are the kinds of mixdown, lettered A to E, and the letter has to survive
// translation so that it means the same kind in every language.
TEST(GuideSectionsTracksToMenuBarTest, MixdownKindsComeFirstWithTheirLettersInEveryLanguage)
{
    const GuideSectionContent content = loadedSection(GuideSection::SynthScreen);
    EXPECT_EQ(testing::blockKinds(content), (QList<BlockKind>{BlockKind::Paragraph, BlockKind::Terms, BlockKind::Callout}));
    EXPECT_EQ(content.blocks[2].tint, StudioColor::SystemOrange);
    EXPECT_TRUE(content.blocks[2].text.startsWith(QStringLiteral("よくある失敗：")));
    const QList<GuideBlock::Term> terms = termsOf(content);
    ASSERT_EQ(terms.size(), 9);
    QStringList rest;
    // The four terms after the lettered ones, at 5 to 8, carry no letter and are compared by name.
    for (int i = 5; i < 9; ++i)
        rest << terms[i].term;
    EXPECT_EQ(rest, (QStringList{"合成を中止", "自動再生", "合成の記録", "書き出し"}));
    const TranslationTable &table = TranslationTable::shared();
    for (int i = 0; i < 5; ++i) {
        // Builds the letter and the space after it from the index: i = 2 gives "C ". The space
        // belongs to the check, so a term that merely begins with the same letter does not pass.
        const QString letter = QString(QChar(u'A' + i)) + QLatin1Char(' ');
        EXPECT_TRUE(terms[i].term.startsWith(letter)) << qPrintable(terms[i].term);
        // Five terms in three languages make fifteen lookups. Japanese is left out because it is
        // the language of the key itself.
        for (AppLanguage::Lang lang :
             {AppLanguage::Lang::En, AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
            const QString *text = table.text(terms[i].term, lang);
            // The lookup returns a pointer, null when there is no row. The check has to be fatal,
            // as the next line reads through it.
            ASSERT_TRUE(text) << qPrintable(terms[i].term);
            EXPECT_TRUE(text->startsWith(letter)) << qPrintable(*text);
        }
    }
}

// The preview shows sample rows that are stored in the content like any other block, each with an
// icon, a tint and a place.
TEST(GuideSectionsTracksToMenuBarTest, IssuesSectionPicturesTwoRows)
{
    const GuideSectionContent content = loadedSection(GuideSection::Issues);
    EXPECT_EQ(testing::blockKinds(content), (QList<BlockKind>{BlockKind::Paragraph, BlockKind::IssuesPreview, BlockKind::Step,
                                           BlockKind::Step, BlockKind::Step, BlockKind::Terms}));
    const QList<GuideBlock::IssueSample> rows = content.blocks[1].issueSamples;
    // Guards the reads of both rows. They are the two grades of issue: an octagon in the danger
    // colour first, then a triangle in yellow.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].icon, QStringLiteral("exclamationmark.octagon.fill"));
    EXPECT_EQ(rows[0].tint, StudioColor::StudioDanger);
    EXPECT_EQ(rows[0].place, QStringLiteral("Tr.1 / 3小節目"));
    EXPECT_EQ(rows[1].icon, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(rows[1].tint, StudioColor::SystemYellow);
    EXPECT_EQ(rows[1].place, QStringLiteral("Tr.1 / 8小節目"));
    const QList<GuideBlock> steps = stepsOf(content);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].title, QStringLiteral("問題を開く"));
    EXPECT_EQ(steps[1].title, QStringLiteral("場所へジャンプ"));
    EXPECT_EQ(steps[2].title, QStringLiteral("ワンクリック修正"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(steps[i].number, i + 1);
    ASSERT_EQ(termsOf(content).size(), 2);
}

// The menu page is checked down to its punctuation. Each row joins several menu items into one
// text with a separator, so a slip in spacing would be visible on the page.
TEST(GuideSectionsTracksToMenuBarTest, SeventeenMenuRowsWithTheirSeparators)
{
    const GuideSectionContent content = loadedSection(GuideSection::MenuBar);
    // One paragraph and seventeen rows.
    ASSERT_EQ(content.blocks.size(), 18);
    EXPECT_EQ(content.blocks[0].kind, BlockKind::Paragraph);
    QStringList menus;
    QList<GuideBlock::MenuItems> rows;
    // Skips the paragraph. The list made by mid(1) is kept alive by the loop for as long as it
    // runs.
    for (const GuideBlock &block : content.blocks.mid(1)) {
        ASSERT_EQ(block.kind, BlockKind::MenuRow);
        menus << block.menuItems.menu;
        rows << block.menuItems;
    }
    // A menu takes up several rows and its name is repeated in each, so the file menu stands three
    // times in a row. Both the grouping and the order are compared.
    EXPECT_EQ(menus, (QStringList{"Orvel", "ファイル", "ファイル", "ファイル", "編集", "編集",
                                  "ミックスダウン", "ミックスダウン", "ミックスダウン", "NEUTRINO",
                                  "NEUTRINO", "NEUTRINO", "ウインドウ", "ウインドウ", "ヘルプ",
                                  "ヘルプ", "ヘルプ"}));
    EXPECT_EQ(content.asWritten, (QStringList{"Orvel", "NEUTRINO"}));

    // A full-width solidus with an ordinary space on each side.
    const QString spaced = QStringLiteral(" ／ ");
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // A copy, because the separators are cut out of it below while the stored text is still
        // needed for the failure messages and the later checks.
        QString items = rows[i].items;
        // Rows are counted from 1 here and in the trace, so row 8 is rows[7].
        if (i + 1 == 8) {
            // The solidus follows the closing parenthesis with no space before it.
            EXPECT_EQ(items.count(QStringLiteral("）／ ")), 1);
            items.replace(QStringLiteral("）／ "), QString());
        } else {
            // Takes out every well-formed separator, so that any solidus still left is a badly
            // spaced one. "A ／ B" becomes "AB" and passes the next check; "A／B" stays as it is and
            // fails.
            items.replace(spaced, QString());
        }
        EXPECT_FALSE(items.contains(QStringLiteral("／"))) << qPrintable(rows[i].items);
        // Ellipses are one character, except the three full stops of row 12.
        if (i + 1 == 12) {
            EXPECT_EQ(rows[i].items, QStringLiteral("NEUTRINOフォルダを設定..."));
        } else {
            // Searching for two full stops also catches three, while a single one stays allowed.
            EXPECT_FALSE(rows[i].items.contains(QStringLiteral(".."))) << qPrintable(rows[i].items);
        }
    }
    // Three separators mean four items in the first row of the file menu.
    EXPECT_EQ(rows[1].items.count(spaced), 3);
    EXPECT_EQ(rows[3].items, QStringLiteral("書き出し ▸ MusicXML… Ctrl+E ／ MIDI…"));
    EXPECT_EQ(rows[7].items,
              QStringLiteral("選択区間の…ミックスダウン（2種）／ MusicXML ファイルを読み込んでミックスダウン…"));
    // The second of the two window rows, with the item and its key separated by a space.
    EXPECT_EQ(rows[13].items, QStringLiteral("ミキサー F8"));
    EXPECT_TRUE(rows[13].description.contains(
        QStringLiteral("F8 が音楽の再生などの特殊キーのキーボードでは fn+F8")));
}

// The heading says where the menu bar is and the contents entry does not, so the two titles must
// not be merged into one.
TEST(GuideSectionsTracksToMenuBarTest, MenuBarHeaderNamesTheWindow)
{
    EXPECT_EQ(GuideSections::headerTitle(GuideSection::MenuBar),
              QStringLiteral("メニューバー（ウインドウ上部）"));
    EXPECT_EQ(GuideSections::tocTitle(GuideSection::MenuBar), QStringLiteral("メニューバー"));
}

} // namespace
} // namespace orvel
