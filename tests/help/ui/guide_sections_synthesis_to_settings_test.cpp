// The synthesis, pitch-curve, files, clean-up and settings sections drawn:
// each built alone and inside the page, their boxes in the system colours,
// the item lists in the interface language, and the menu items they name.
#include "guide_menu_support.h"
#include "guide_view_support.h"
#include "help/guide_content_support.h"

#include "app/ui/shell/app_menu_bar.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_item_group_list.h"
#include "help/ui/guide_rows.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace orvel {
namespace {

using testing::loadedSection;
using testing::near;
using testing::over;
using testing::renderOver;
using testing::settle;

class GuideSectionsSynthesisToSettingsTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

// The section's blocks alone, stacked as the page stacks them.
std::unique_ptr<QWidget> settingsSectionAlone(GuideSection section)
{
    // Builds the stack and no more: sizing, showing and settling are left to the caller, and a
    // test that just reads label texts skips them. The widget owns the layout's rows, so they go
    // when it goes.
    auto widget = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(widget.get());
    column->setSpacing(10);
    for (const GuideBlock &block : loadedSection(section).blocks) {
        QWidget *row = OrvelHelpContentView::makeBlock(block, nullptr);
        EXPECT_TRUE(row);
        if (row)
            column->addWidget(row);
    }
    return widget;
}

struct Expected {
    GuideSection section;
    // The QObject name the widgets carry. They are found by it, so renaming one in the view code
    // drops its count to 0 here.
    const char *object;
    int count;
};

// One line for each kind of widget that is counted. The numbers follow the guide's content, so
// adding a step, a term or a file type means changing its line. Some belong together: 5 pipeline
// cards have 4 arrows between them, so one more card also means one more arrow.
const Expected kExpected[] = {
    {GuideSection::Synthesis, "pipelineCard", 5},
    {GuideSection::Synthesis, "pipelineArrow", 4},
    {GuideSection::Synthesis, "guideNumberedStep", 5},
    {GuideSection::Synthesis, "guideCallout", 2},
    {GuideSection::F0, "guideTermRow", 5},
    {GuideSection::F0, "f0SketchArea", 1},
    {GuideSection::Files, "fileTypeRow", 10},
    {GuideSection::Files, "guideFileOperationRow", 12},
    {GuideSection::Files, "guideParagraph", 5},
    {GuideSection::Cleanup, "guideTermRow", 4},
    {GuideSection::Cleanup, "termItems", 3},
    {GuideSection::Cleanup, "guideCallout", 1},
    {GuideSection::Settings, "guideNumberedStep", 4},
    {GuideSection::Settings, "guideFolderRow", 5},
    {GuideSection::Settings, "folderTreePrefix", 4},
    {GuideSection::Settings, "guideTermRow", 7},
    {GuideSection::Settings, "guideCallout", 1},
};

TEST_F(GuideSectionsSynthesisToSettingsTest, EachSectionAloneAndInsideThePage)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    OrvelHelpView view({});
    view.resize(1160, 860);
    view.show();
    settle(view);
    // The page ends with its content: no blank after the footer.
    EXPECT_EQ(view.page()->height(), view.page()->heightForWidth(view.page()->width()));
    for (const Expected &e : kExpected) {
        SCOPED_TRACE(qPrintable(GuideSections::rawValue(e.section) + QLatin1Char(' ') +
                                QString::fromLatin1(e.object)));
        const std::unique_ptr<QWidget> alone = settingsSectionAlone(e.section);
        alone->resize(820, 2000);
        alone->show();
        settle(*alone);
        const QString name = QString::fromLatin1(e.object);
        EXPECT_EQ(alone->findChildren<QWidget *>(name).size(), e.count);
        // Names such as guideCallout occur in several sections, so the search starts at this
        // section's block; from the page itself the counts would add up.
        QWidget *inPage = view.page()->block(e.section);
        ASSERT_TRUE(inPage);
        EXPECT_EQ(inPage->findChildren<QWidget *>(name).size(), e.count);
    }
}

// The icon names are gathered from the loaded content, so a new card or folder row is checked too.
// Nothing is painted: the test asks whether each name has an SVG in the resources.
TEST_F(GuideSectionsSynthesisToSettingsTest, EverySymbolOfTheStripAndTheTreeIsDrawn)
{
    QStringList names;
    for (GuideSection section : {GuideSection::Synthesis, GuideSection::Settings})
        for (const GuideBlock &block : loadedSection(section).blocks) {
            for (const auto &entry : block.pipeline)
                names << entry.icon;
            for (const auto &row : block.folderRows)
                names << row.icon;
        }
    // Without a fixed total the loop below would pass on empty lists.
    EXPECT_EQ(names.size(), 14);
    for (const QString &name : names)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/") + name + QStringLiteral(".svg")))
            << qPrintable(name);
}

TEST_F(GuideSectionsSynthesisToSettingsTest, CalloutsInTheSystemColoursInBothThemes)
{
    struct Box {
        GuideSection section; // or Overview for a box of its own
        StudioColor tint;
    };
    // Synthesis stands here twice with different tints, so the section alone does not pick a box;
    // the search below matches the tint as well.
    const Box boxes[] = {{GuideSection::Overview, StudioColor::SystemYellow},
                         {GuideSection::Synthesis, StudioColor::SystemBlue},
                         {GuideSection::Synthesis, StudioColor::SystemOrange},
                         {GuideSection::Cleanup, StudioColor::SystemGreen},
                         {GuideSection::Settings, StudioColor::SystemOrange}};
    const QColor backdrop(30, 200, 120);
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        for (const Box &box : boxes) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2").arg(appearance == Appearance::Dark ? "dark" : "light",
                                                                GuideSections::rawValue(box.section))));
            GuideBlock block;
            if (box.section == GuideSection::Overview) {
                block.kind = GuideBlock::Kind::Callout;
                block.icon = QStringLiteral("lightbulb.fill");
                block.tint = box.tint;
                block.text = QStringLiteral("ヒント");
            } else {
                for (const GuideBlock &candidate : loadedSection(box.section).blocks)
                    if (candidate.kind == GuideBlock::Kind::Callout && candidate.tint == box.tint)
                        block = candidate;
                ASSERT_EQ(block.kind, GuideBlock::Kind::Callout);
            }
            std::unique_ptr<QWidget> callout(OrvelHelpContentView::makeBlock(block, nullptr));
            callout->resize(600, callout->heightForWidth(600));
            callout->show();
            settle(*callout);
            const QImage image = renderOver(*callout, backdrop);
            QColor fill = StudioLook::color(box.tint);
            // Scales the colour's own alpha instead of replacing it, so a system colour that is
            // itself half transparent would give 0.04 and not 0.08.
            fill.setAlphaF(fill.alphaF() * 0.08f);
            EXPECT_TRUE(near(image.pixelColor(callout->width() - 5, callout->height() / 2),
                             over(fill, backdrop)));
            QColor edge = StudioLook::color(box.tint);
            edge.setAlphaF(edge.alphaF() * 0.25f);
            // The border lies on the fill, which lies on the backdrop, so the colours are mixed in
            // that order. For an opaque tint with green 0, the backdrop's green of 200 becomes 184
            // under the 8 percent fill and 138 under the 25 percent edge.
            EXPECT_TRUE(near(image.pixelColor(callout->width() / 2, 0),
                             over(edge, over(fill, backdrop)), 6));
            auto *icon = callout->findChild<SymbolLabel *>(QStringLiteral("calloutIcon"));
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->colorRole(), box.tint);
        }
    }
    // The system colours differ between the looks.
    StudioLook::setAppearance(Appearance::Dark);
    // Were the two looks to share one orange, the loop above would test that colour twice and not
    // notice a callout that ignores the look.
    const QColor darkOrange = StudioLook::color(StudioColor::SystemOrange);
    StudioLook::setAppearance(Appearance::Light);
    EXPECT_NE(StudioLook::color(StudioColor::SystemOrange), darkOrange);
}

TEST_F(GuideSectionsSynthesisToSettingsTest, ItemListsFollowTheLanguage)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    // Built once in Japanese and kept. The later checks read the same labels after the language
    // changes, so they test that a living label follows the change, not that a new one is built
    // right.
    const std::unique_ptr<QWidget> cleanup = settingsSectionAlone(GuideSection::Cleanup);
    const auto lists = cleanup->findChildren<StudioLabel *>(QStringLiteral("termItems"));
    ASSERT_EQ(lists.size(), 3);
    EXPECT_TRUE(lists[2]->text().startsWith(QStringLiteral("同じ所に2つあるテンポを1つに／")));
    // Items are joined by the full-width slash, so 13 slashes mean 14 items. The count is checked
    // again in English, where a different number would mean an item lost or gained in translation.
    EXPECT_EQ(lists[0]->text().count(QStringLiteral("／")), 13);
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(lists[2]->text(), QStringLiteral("Merge two tempos at the same spot／Merge two time "
                                               "signatures at the same spot／Remove empty bars at "
                                               "the start of the song"));
    EXPECT_EQ(lists[0]->text().count(QStringLiteral("／")), 13);
    // Kana stay only inside the quotes that name them.
    QString outsideQuotes = lists[0]->text();
    // Works on a copy, as remove changes the string in place. Each match runs from an opening
    // quote to the nearest closing one, so words between two quoted pieces are kept: a「か」b「き」c
    // becomes abc.
    outsideQuotes.remove(QRegularExpression(QStringLiteral("[「“][^」”]*[」”]")));
    EXPECT_FALSE(testing::hasJapanese(outsideQuotes)) << qPrintable(lists[0]->text());
}

// The menus and shortcuts these sections name, with the words that name
// them in the section.
TEST_F(GuideSectionsSynthesisToSettingsTest, TheMenuItemsTheSectionsNameExist)
{
    struct Named {
        GuideSection section;
        const char *quoted;
        // The menu comes first, then any submenu, then the item: クリア takes three keys because it
        // sits inside the list of recent files.
        QStringList path;
        // In portable form; an empty string means the item must have no shortcut at all.
        const char *shortcut;
    };
    const auto path = [](std::initializer_list<const char *> keys) {
        QStringList list;
        for (const char *key : keys)
            list << QString::fromUtf8(key);
        return list;
    };
    const Named named[] = {
        {GuideSection::Synthesis, "「ミックスダウン」（Ctrl+R）",
         path({"ミックスダウン", "すべてのトラックをミックスダウン"}), "Ctrl+R"},
        {GuideSection::Synthesis, "「編集」→「パラメータ…」", path({"編集", "パラメータ…"}), ""},
        {GuideSection::Synthesis, "「ミックスダウン」→「合成の記録を表示…」",
         path({"ミックスダウン", "合成の記録を表示…"}), ""},
        {GuideSection::Files, "「ウインドウ」→「ホームへ戻る」", path({"ウインドウ", "ホームへ戻る"}), ""},
        {GuideSection::Files, "「ファイル」→「開く…」Ctrl+O", path({"ファイル", "開く…"}), "Ctrl+O"},
        {GuideSection::Files, "新しい曲", path({"ファイル", "新しい曲"}), "Ctrl+Alt+N"},
        {GuideSection::Files, "最近開いたファイル", path({"ファイル", "最近開いたファイル"}), ""},
        {GuideSection::Files, "「クリア」", path({"ファイル", "最近開いたファイル", "クリア"}), ""},
        {GuideSection::Files, "保存", path({"ファイル", "保存"}), "Ctrl+S"},
        {GuideSection::Files, "スナップショット保存", path({"ファイル", "スナップショット保存"}),
         "Ctrl+Shift+S"},
        {GuideSection::Files, "履歴・オートセーブ設定…", path({"ファイル", "履歴・オートセーブ設定…"}), ""},
        {GuideSection::Files, "「書き出し」▸「MusicXML…」", path({"ファイル", "書き出し", "MusicXML…"}),
         "Ctrl+E"},
        {GuideSection::Files, "「書き出し」▸「MIDI…」", path({"ファイル", "書き出し", "MIDI…"}), ""},
        {GuideSection::Cleanup, "取り消し（Ctrl+Z）", path({"編集", "取り消し"}), "Ctrl+Z"},
        {GuideSection::Settings, "「Orvel」→「設定…」（Ctrl+,）", path({"Orvel", "設定…"}), "Ctrl+,"},
        {GuideSection::Settings, "「NEUTRINO → 公式サイトを開く」", path({"NEUTRINO", "公式サイトを開く"}), ""},
    };
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    QMenuBar bar;
    AppMenuBar menus(&bar, {});
    menus.refresh();
    for (const Named &n : named) {
        SCOPED_TRACE(qPrintable(n.path.join(QStringLiteral(" → "))));
        // The section says it ...
        QString texts;
        // Title, text and key are put together without a gap, so quoted words may run from one
        // into the next, such as a text followed by its key. The line break keeps a match from
        // reaching into the next block.
        for (const GuideBlock &block : loadedSection(n.section).blocks)
            texts += block.title + block.text + block.key + QLatin1Char('\n');
        EXPECT_TRUE(texts.contains(QString::fromUtf8(n.quoted))) << n.quoted;
        // ... and the menu bar has it, with that shortcut.
        QAction *found = testing::menuItemAt(bar, n.path);
        ASSERT_TRUE(found);
        // PortableText writes Ctrl+S the same way on each platform, so the table needs no
        // variants.
        EXPECT_EQ(found->shortcut().toString(QKeySequence::PortableText), QString::fromUtf8(n.shortcut));
    }

    // Every shortcut of the operation rows is that of its menu item.
    for (const GuideBlock &block : loadedSection(GuideSection::Files).blocks) {
        if (block.kind != GuideBlock::Kind::FileOperation || block.key == QStringLiteral("–"))
            continue;
        bool onSomeItem = false;
        // Turns true at the first match and stays so. It shows that some item has the shortcut,
        // not which one; the table above ties names to keys.
        for (QAction *action : bar.findChildren<QAction *>())
            onSomeItem |= action->shortcut().toString(QKeySequence::PortableText) == block.key;
        EXPECT_TRUE(onSomeItem) << qPrintable(block.key);
    }
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// Long texts in every wrapping row take the height they need in a column.
TEST_F(GuideSectionsSynthesisToSettingsTest, LongTextsAreNotCutShort)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QString text = QStringLiteral("長い説明の文がいくつも続き、列の幅では収まりません。").repeated(9);
    QWidget column;
    auto *rows = new QVBoxLayout(&column);
    rows->addWidget(GuideRows::paragraph(text));
    rows->addWidget(GuideRows::termRow(QStringLiteral("用語"), text));
    rows->addWidget(GuideRows::callout(QStringLiteral("info.circle"), StudioColor::SystemBlue, text));
    rows->addWidget(GuideRows::numberedStep(1, QStringLiteral("題"), text));
    GuideBlock operation;
    operation.kind = GuideBlock::Kind::FileOperation;
    operation.title = text;
    operation.key = QStringLiteral("–");
    operation.text = text;
    rows->addWidget(OrvelHelpContentView::makeBlock(operation, nullptr));
    GuideBlock groups;
    groups.kind = GuideBlock::Kind::ItemGroups;
    // Twelve items of 30 characters: one alone would fall under the loop's limit of 100, while
    // together they make 360 and wrap over several lines.
    groups.itemGroups = {{QStringLiteral("用語"), QStringList(12, text.left(30)), QString()}};
    rows->addWidget(OrvelHelpContentView::makeBlock(groups, nullptr));
    GuideBlock folders;
    folders.kind = GuideBlock::Kind::Folders;
    folders.folderRows = {{1, QStringLiteral("folder"), false, QStringLiteral("bin/"), text}};
    rows->addWidget(OrvelHelpContentView::makeBlock(folders, nullptr));
    // Takes up spare height, which would otherwise be shared out among the rows and could make a
    // label tall enough by luck.
    rows->addStretch(1);
    // The column gets just the height its rows ask for at 520, so a row that asks for too little
    // squeezes its label and is caught below.
    column.resize(520, column.heightForWidth(520));
    column.show();
    settle(column);
    for (QLabel *label : column.findChildren<QLabel *>()) {
        if (!label->wordWrap() || label->text().size() < 100)
            continue;
        SCOPED_TRACE(qPrintable(label->objectName()));
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        // A second check that does not lean on the label's own heightForWidth. The text is 26
        // characters nine times, so 234; at 16 pixels each, a line of 520 holds 32 and the text
        // needs 8 lines. Fewer than 3 means a cut label.
        EXPECT_GE(label->height(), 3 * label->fontMetrics().lineSpacing());
    }
}

} // namespace
} // namespace orvel
