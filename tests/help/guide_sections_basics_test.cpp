// The first five sections of the guide as their content files give them:
// overview, parts of the screen, workflow, tools and lyrics. Also the
// picture, tool-row and syllable blocks these sections brought.
#include "guide_content_support.h"

#include "help/guide_content.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using K = GuideBlock::Kind;
using testing::loadedSection;
using testing::parsedContent;


// Compares only the kind of each block, in order; the tests below look at what the blocks hold.
// Inserting or moving a block fails here first, and also shifts the fixed indices those tests use.
TEST(GuideSectionsBasicsTest, BlocksStandInTheirOrder)
{
    const struct {
        GuideSection section;
        QList<K> kinds;
    } cases[] = {
        {GuideSection::Overview, {K::Paragraph, K::Paragraph, K::Paragraph}},
        {GuideSection::Diagram,
         {K::Picture, K::Paragraph, K::Paragraph, K::Picture, K::Paragraph, K::Picture, K::Figure,
          K::Paragraph, K::Terms}},
        {GuideSection::Workflow, {K::Figure, K::Step, K::Step, K::Step, K::Step, K::Step, K::Step}},
        {GuideSection::Tools,
         {K::Paragraph, K::Paragraph, K::Figure, K::ToolRow, K::ToolRow, K::ToolRow, K::ToolRow,
          K::ToolRow, K::ToolRow}},
        {GuideSection::Lyrics, {K::Paragraph, K::SyllableExample, K::Terms, K::Callout}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(GuideSections::rawValue(c.section)));
        // The whole lists are compared, so a block too many or too few fails as well as one in the
        // wrong place.
        EXPECT_EQ(testing::blockKinds(loadedSection(c.section)), c.kinds);
    }
}

// The overview's lists are stored as finished sentences, not as list blocks. The test builds the
// same sentences from separate items, which makes the separators part of what is checked.
TEST(GuideSectionsBasicsTest, OverviewListsAreJoinedAsShown)
{
    const GuideSectionContent overview = loadedSection(GuideSection::Overview);
    ASSERT_EQ(overview.blocks.size(), 3);
    // Six items, the last of which contains middle dots and a plus sign of its own. Those belong
    // to the item; only " / " separates one feature from the next.
    const QStringList features = {
        QStringLiteral("音符と歌詞の入力"),
        QStringLiteral("NEUTRINO 合成"),
        QStringLiteral("f0（ピッチカーブ）編集"),
        QStringLiteral("音素タイミング編集"),
        QStringLiteral("WAV・FLAC・M4A 書き出し"),
        QStringLiteral("各種歌声合成ソフト（VOCALOID・SynthV・CeVIO・Piapro Studio・OpenUtau・UTAU "
                       "等）＋ MusicXML・MIDI のインポート")};
    // The circled numbers are part of the text, so a new entry in the middle means renumbering
    // those after it.
    const QStringList added = {
        QStringLiteral("① 上記ソフトのプロジェクト直接読み込み"),
        QStringLiteral("② スケールアシストの配色刷新＋「スケールのみ表示」"),
        QStringLiteral("③ テンポのタップ入力"),
        QStringLiteral("④ 試聴音色の選択（ピアノ/コーラス/フルート/オルガン/シンセ）"),
        QStringLiteral("⑤ 文字サイズ切替（標準/大/特大）"),
        QStringLiteral("⑥ 再生コントロールの強調表示")};
    // The heading with its full-width colon comes straight before the first item, and the slash
    // has a space on both sides. Six items therefore give five separators.
    EXPECT_EQ(overview.blocks[1].text,
              QStringLiteral("主な機能：") + features.join(QStringLiteral(" / ")));
    // The additions are joined by U+3000, the full-width space, and not by an ordinary one. The
    // two look alike in an editor, but swapping them breaks this comparison.
    EXPECT_EQ(overview.blocks[2].text,
              QStringLiteral("この版の追加機能：") + added.join(QChar(0x3000)));
    // The introduction has to name this platform and must not mention the other one.
    EXPECT_TRUE(overview.blocks[0].text.contains(QStringLiteral("Linux")));
    EXPECT_FALSE(overview.blocks[0].text.contains(QStringLiteral("macOS")));
}

// Collects the pictures by kind rather than by index, so paragraphs may move between them without
// touching this test. The terms are taken as the last block.
TEST(GuideSectionsBasicsTest, ScreenPartsShowThreePicturesAndThreeTerms)
{
    const GuideSectionContent diagram = loadedSection(GuideSection::Diagram);
    QList<std::pair<QString, double>> pictures;
    for (const GuideBlock &block : diagram.blocks)
        if (block.kind == K::Picture)
            pictures.append({block.picture.name, block.picture.cornerRadius});
    // Name and corner radius are compared as pairs in page order; the toolbar picture has a radius
    // of 6 where the other two have 8.
    const QList<std::pair<QString, double>> expected = {{QStringLiteral("GuideEditor"), 8},
                                                        {QStringLiteral("GuideRoll"), 8},
                                                        {QStringLiteral("GuideToolbar"), 6}};
    EXPECT_EQ(pictures, expected);
    // last() requires a list that is not empty, hence the fatal check before it.
    ASSERT_FALSE(diagram.blocks.isEmpty());
    const GuideBlock &terms = diagram.blocks.last();
    EXPECT_EQ(terms.spacing, 6);
    // Guards the three indexed reads that follow.
    ASSERT_EQ(terms.terms.size(), 3);
    EXPECT_EQ(terms.terms[0].term, QStringLiteral("テンポ・拍子"));
    EXPECT_EQ(terms.terms[1].term, QStringLiteral("試聴の音色"));
    EXPECT_EQ(terms.terms[2].term, QStringLiteral("音符の色"));
}

TEST(GuideSectionsBasicsTest, WorkflowHasSixNumberedSteps)
{
    const GuideSectionContent workflow = loadedSection(GuideSection::Workflow);
    // Filled side by side from the same steps, so position i in one list belongs to position i in
    // the other.
    QList<int> numbers;
    QStringList titles;
    for (const GuideBlock &block : workflow.blocks)
        if (block.kind == K::Step) {
            // The number comes from the block itself and is not counted here, so a gap or a
            // repeated number in the content shows up.
            numbers.append(block.number);
            titles.append(block.title);
        }
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(
        titles,
        (QStringList{QStringLiteral("NEUTRINOフォルダを設定"), QStringLiteral("キャラクターを選択"),
                     QStringLiteral("音符を入力"), QStringLiteral("歌詞と音符を自動で直す（任意）"),
                     QStringLiteral("ミックスダウン"), QStringLiteral("書き出し")}));
    // Keeps the index 0 below valid. The figure stands before the steps.
    ASSERT_FALSE(workflow.blocks.isEmpty());
    EXPECT_EQ(workflow.blocks[0].figure, QStringLiteral("workflow"));
}

// Gathers three columns from the tool rows and compares each one as a list. A row with a wrong key
// then fails only in the key column, which tells at once which field is off.
TEST(GuideSectionsBasicsTest, ToolRowsCarryTheirSymbolsAndKeys)
{
    const GuideSectionContent tools = loadedSection(GuideSection::Tools);
    QStringList icons, names, keys;
    for (const GuideBlock &block : tools.blocks)
        if (block.kind == K::ToolRow) {
            icons << block.icon;
            names << block.title;
            // An empty key is collected too, which keeps the three lists the same length: six rows
            // give six keys, the last two of them empty.
            keys << block.key;
        }
    EXPECT_EQ(icons,
              (QStringList{QStringLiteral("cursorarrow"), QStringLiteral("pencil"),
                           QStringLiteral("eraser"), QStringLiteral("scissors"),
                           QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("timer")}));
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("矢印ツール"), QStringLiteral("鉛筆ツール"),
                           QStringLiteral("消しゴムツール"), QStringLiteral("ハサミツール"),
                           QStringLiteral("f0 編集モード"), QStringLiteral("タイミング編集")}));
    // The two modes have no key of their own.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("D"),
                                 QStringLiteral("F"), QString(), QString()}));
    // The figure is the third block, after two paragraphs, so at least three blocks are needed
    // before index 2 is read.
    ASSERT_GE(tools.blocks.size(), 3);
    EXPECT_EQ(tools.blocks[2].figure, QStringLiteral("toolDemos"));
}

// The lyrics page is read by position: paragraph, syllable example, terms, callout. Moving a block
// means adjusting every index in this test.
TEST(GuideSectionsBasicsTest, LyricsExampleAndTip)
{
    const GuideSectionContent lyrics = loadedSection(GuideSection::Lyrics);
    ASSERT_EQ(lyrics.blocks.size(), 4);
    // The last tile is the long-vowel mark, a syllable of its own here and not part of the one
    // before it.
    const QStringList syllables = {QStringLiteral("さ"), QStringLiteral("く"), QStringLiteral("ら"),
                                   QStringLiteral("ー")};
    EXPECT_EQ(lyrics.blocks[1].syllables, syllables);
    // The caption is stored in the block's text. Its wording is left free; it only has to be
    // there.
    EXPECT_FALSE(lyrics.blocks[1].text.isEmpty());
    // The tiles read the same in every language.
    for (const QString &syllable : syllables)
        EXPECT_TRUE(lyrics.asWritten.contains(syllable)) << qPrintable(syllable);
    EXPECT_EQ(lyrics.blocks[2].spacing, 6);
    // Fatal, as terms[1] is read next.
    ASSERT_EQ(lyrics.blocks[2].terms.size(), 4);
    EXPECT_EQ(lyrics.blocks[2].terms[1].term, QStringLiteral("一括入力"));
    EXPECT_EQ(lyrics.blocks[3].icon, QStringLiteral("lightbulb.fill"));
    EXPECT_EQ(lyrics.blocks[3].tint, StudioColor::SystemYellow);
}

// Shows which field each JSON key ends up in: a tool row's "name" becomes title, and a syllable
// example's "caption" becomes text. A picture's name goes into its own picture member instead.
TEST(GuideSectionsBasicsTest, NewBlocksAreRead)
{
    const auto result = parsedContent(R"({"blocks": [
        {"kind": "picture", "name": "GuideRoll", "cornerRadius": 6},
        {"kind": "toolRow", "icon": "timer", "name": "タイミング編集", "key": "", "detail": "説明"},
        {"kind": "syllableExample", "syllables": ["さ", "ー"], "caption": "説明"}
    ]})");
    // The error's message is streamed only on failure, when the result does hold an error.
    ASSERT_TRUE(std::holds_alternative<GuideSectionContent>(result))
        << qPrintable(std::get<GuideContentError>(result).message());
    const auto &blocks = std::get<GuideSectionContent>(result).blocks;
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].picture.name, QStringLiteral("GuideRoll"));
    EXPECT_EQ(blocks[0].picture.cornerRadius, 6);
    EXPECT_EQ(blocks[1].kind, K::ToolRow);
    // An empty key is accepted and kept as empty. Leaving the key out altogether is refused, as
    // the next test shows, so a tool without a shortcut still has to say so.
    EXPECT_TRUE(blocks[1].key.isEmpty());
    EXPECT_EQ(blocks[1].title, QStringLiteral("タイミング編集"));
    EXPECT_EQ(blocks[2].syllables, (QStringList{QStringLiteral("さ"), QStringLiteral("ー")}));
    EXPECT_EQ(blocks[2].text, QStringLiteral("説明"));
}

// The counterpart to the test above: the same three kinds, each text with one fault and the error
// it has to give.
TEST(GuideSectionsBasicsTest, BrokenNewBlocksAreRefused)
{
    using What = GuideContentError::What;
    // A picture name with a slash, dots or a space, or an empty one, is UnknownValue, since it is
    // a text but not an allowed one. The radius shows all three outcomes: absent is MissingField,
    // "8" in quotes is WrongType, -1 is UnknownValue. A syllable list is refused when it is empty,
    // when an entry is blank, and when it has thirteen entries.
    const struct {
        const char *block;
        What what;
    } cases[] = {
        // A picture's name stays inside the pictures folder.
        {R"({"kind": "picture", "name": "../icons/OrvelLogo", "cornerRadius": 8})",
         What::UnknownValue},
        {R"({"kind": "picture", "name": "Guide Editor", "cornerRadius": 8})", What::UnknownValue},
        {R"({"kind": "picture", "name": "", "cornerRadius": 8})", What::UnknownValue},
        {R"({"kind": "picture", "name": "GuideEditor"})", What::MissingField},
        {R"({"kind": "picture", "name": "GuideEditor", "cornerRadius": -1})", What::UnknownValue},
        {R"({"kind": "picture", "name": "GuideEditor", "cornerRadius": "8"})", What::WrongType},
        {R"({"kind": "toolRow", "icon": "timer", "name": "名", "detail": "説明"})",
         What::MissingField},
        {R"({"kind": "toolRow", "icon": "timer", "name": "名", "key": 1, "detail": "説明"})",
         What::WrongType},
        {R"({"kind": "syllableExample", "syllables": [], "caption": "説明"})", What::UnknownValue},
        {R"({"kind": "syllableExample", "syllables": ["さ", " "], "caption": "説明"})",
         What::UnknownValue},
        {R"({"kind": "syllableExample", "syllables": ["さ", 1], "caption": "説明"})",
         What::WrongType},
        {R"({"kind": "syllableExample", "syllables": "さくら", "caption": "説明"})",
         What::WrongType},
        {R"({"kind": "syllableExample", "syllables": ["さ"]})", What::MissingField},
        {R"({"kind": "syllableExample", "syllables": ["あ","い","う","え","お","か","き","く","け","こ","さ","し","す"], "caption": "説明"})",
         What::UnknownValue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        // A good paragraph is put before the broken block, so the error has to point to index 1. A
        // reader that reported 0 for every block would pass with a lone block but not here. The
        // closing "]}" completes the array and the object opened in the first piece.
        testing::expectRefused(QByteArray(R"({"blocks": [{"kind": "paragraph", "text": "前"}, )") +
                                   c.block + "]}",
                               1, c.what);
    }
}

} // namespace
} // namespace orvel
