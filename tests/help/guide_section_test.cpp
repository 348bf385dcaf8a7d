/*
 * Checks the fixed facts about the guide's sections that GuideSections answers without a content
 * file being loaded: the raw words, the page order, the spacing between blocks, and the titles,
 * icons and tint. The raw word is the link between text and enum, so it is tested in both
 * directions and against near misses. The order of allCases() is the order of the pages, and the
 * other tests take it as given. Each test stands alone and shares no state with the rest.
 */
#include "help/guide_section.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(GuideSectionTest, RawValuesRoundTripInPageOrder)
{
    // The list is both the set of valid words and their order. A new section has to be entered at
    // its page position, not at the end.
    const QStringList expected = {
        "overview", "diagram",    "workflow",    "tools",  "lyrics",   "synthesis", "f0",
        "files",    "cleanup",    "settings",    "character", "parameters", "synthScreen",
        "issues",   "menuBar",    "shortcuts",   "glossary", "faq",    "specs",     "rights"};
    const QList<GuideSection> cases = GuideSections::allCases();
    // Fatal, because the loop uses the same index for both lists.
    ASSERT_EQ(cases.size(), expected.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(GuideSections::rawValue(cases[i]), expected[i]);
        // The lookup can come back without a section. Such a result compares unequal to cases[i],
        // so an unknown word shows up as a failed expectation.
        EXPECT_EQ(GuideSections::fromRawValue(expected[i]), cases[i]);
    }
    // Counted from zero, so Shortcuts is the sixteenth page. A section inserted before it shifts
    // this number.
    EXPECT_EQ(cases.indexOf(GuideSection::Shortcuts), 15);
}

// The lookup is exact: no case folding, no trimming, and an empty word names no section.
// "synthscreen" fails against "synthScreen" by one letter's case, and "f0 " by its trailing space.
TEST(GuideSectionTest, OtherWordsGiveNoSection)
{
    for (const char *raw : {"Overview", "synthscreen", "SynthScreen", "", " tools", "f0 ", "menubar"})
        EXPECT_FALSE(GuideSections::fromRawValue(QString::fromUtf8(raw))) << raw;
}

TEST(GuideSectionTest, BlockSpacings)
{
    for (GuideSection section : GuideSections::allCases()) {
        // Ten is the default, and three sections differ from it. Since the loop runs over
        // allCases(), a new section is expected to give 10 until it is named here.
        double expected = 10;
        if (section == GuideSection::Diagram)
            expected = 8;
        else if (section == GuideSection::Workflow || section == GuideSection::Tools)
            expected = 12;
        // Comparing doubles for equality works here because 8, 10 and 12 are represented exactly.
        EXPECT_EQ(GuideSections::blockSpacing(section), expected)
            << qPrintable(GuideSections::rawValue(section));
    }
}

TEST(GuideSectionTest, ContentsAndHeadingTitlesAndIcons)
{
    struct Case {
        GuideSection section;
        const char *tocTitle, *tocIcon, *headerTitle, *headerIcon;
        StudioColor tint;
    };
    // Fourteen of the twenty sections are listed. The contents entry and the page heading are
    // separate values even when they match: Diagram has "pianokeys" in the contents and "pianokey"
    // in its heading, and Tools has two different icons.
    const Case cases[] = {
        {GuideSection::Overview, "Orvel とは", "sparkles", "Orvel とは", "sparkles",
         StudioColor::SystemPurple},
        {GuideSection::Diagram, "各部名称（図解）", "pianokeys",
         "各部名称（トラック画面とピアノロール）", "pianokey", StudioColor::StudioAccent},
        {GuideSection::Tools, "ツール一覧", "wrench.and.screwdriver", "ツール一覧",
         "slider.horizontal.3", StudioColor::StudioAccent},
        {GuideSection::F0, "f0（ピッチ）編集", "waveform.path", "f0（ピッチカーブ）編集",
         "waveform.path", StudioColor::StudioAccent},
        {GuideSection::Files, "ファイル操作・取込", "doc.badge.plus", "ファイル操作",
         "doc.badge.plus", StudioColor::StudioAccent},
        {GuideSection::Settings, "設定画面", "folder.badge.gear", "設定（NEUTRINO 設定）画面",
         "folder.badge.gear", StudioColor::StudioAccent},
        {GuideSection::Parameters, "パラメータ", "slider.horizontal.3",
         "パラメータ（合成パラメータ）画面", "slider.horizontal.3", StudioColor::StudioAccent},
        {GuideSection::Issues, "問題一覧", "checklist", "問題一覧ウィンドウ", "checklist",
         StudioColor::StudioAccent},
        {GuideSection::MenuBar, "メニューバー", "menubar.rectangle", "メニューバー（ウインドウ上部）",
         "menubar.rectangle", StudioColor::StudioAccent},
        {GuideSection::Shortcuts, "ショートカット", "keyboard", "キーボードショートカット",
         "keyboard", StudioColor::StudioAccent},
        {GuideSection::Glossary, "用語集", "character.book.closed", "用語集",
         "character.book.closed", StudioColor::SystemTeal},
        {GuideSection::Faq, "困ったとき（FAQ）", "questionmark.circle", "困ったとき（FAQ）",
         "questionmark.circle", StudioColor::SystemOrange},
        {GuideSection::Specs, "動作環境", "desktopcomputer", "動作環境・推奨スペック",
         "desktopcomputer", StudioColor::StudioAccent},
        {GuideSection::Rights, "権利・お問い合わせ", "checkmark.seal", "権利・お問い合わせ",
         "checkmark.seal", StudioColor::SystemGreen},
    };
    for (const Case &c : cases) {
        // Names the row in a failure, as the expectations below are the same for every row.
        SCOPED_TRACE(c.tocTitle);
        EXPECT_EQ(GuideSections::tocTitle(c.section), QString::fromUtf8(c.tocTitle));
        EXPECT_EQ(GuideSections::tocIcon(c.section), QString::fromUtf8(c.tocIcon));
        EXPECT_EQ(GuideSections::headerTitle(c.section), QString::fromUtf8(c.headerTitle));
        EXPECT_EQ(GuideSections::headerIcon(c.section), QString::fromUtf8(c.headerIcon));
        EXPECT_EQ(GuideSections::headerTint(c.section), c.tint);
    }
}

} // namespace
} // namespace orvel
