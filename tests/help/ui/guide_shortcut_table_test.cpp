/*
 * Checks the guide's table of shortcuts from two sides. The first tests lay the table out in a
 * column and measure its widgets and pixels: the width of the keys, the distances between titles
 * and rows, which groups appear and how rows are shaded. The later ones compare the application's
 * menu bar with the keys and item names the guide gives, then look for such wording in the loaded
 * section texts. Text size, appearance and language are shared state, so a test that depends on
 * one sets it before building widgets.
 */
#include "guide_view_support.h"

#include "app/ui/shell/app_menu_bar.h"
#include "base/ui/studio_label.h"
#include "help/guide_content_support.h"
#include "help/guide_shortcut.h"
#include "help/ui/guide_shortcut_row.h"
#include "help/ui/guide_shortcut_table.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace orvel {
namespace {

using testing::settle;

class GuideShortcutTableTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

// The table alone in a column as wide as the guide's at its usual size.
struct Shown {
    QWidget column;
    // The pointer must come from new: the layout makes the table a child of column, and column
    // deletes it.
    GuideShortcutTable *table;

    explicit Shown(GuideShortcutTable *made) : table(made)
    {
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        // Takes the height left over from 2000, so the table keeps its own height and the
        // distances between its rows are not stretched.
        layout->addStretch(1);
        column.resize(560, 2000);
        column.show();
        settle(column);
    }
};

TEST_F(GuideShortcutTableTest, TheKeysColumnHoldsTheWidestKeysAtEverySize)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    TextScale::shared().setSize(TextScale::Size::Standard);
    Shown shown(new GuideShortcutTable);
    // Taken once and used after each size change, so the table has to restyle these same row
    // widgets; one that built new rows would leave these pointers dangling.
    const QList<GuideShortcutRow *> rows = shown.table->rows();
    ASSERT_EQ(rows.size(), 28);
    // The table follows a size change made while it is shown.
    for (TextScale::Size size : TextScale::allCases()) {
        SCOPED_TRACE(qPrintable(TextScale::rawValue(size)));
        TextScale::shared().setSize(size);
        settle(shown.column);
        const int width = shown.table->keysWidth();
        EXPECT_GE(width, GuideShortcutRow::kMinimumKeysWidth);
        int widest = 0;
        for (GuideShortcutRow *row : rows) {
            StudioLabel *keys = row->keysLabel();
            EXPECT_EQ(keys->font().pixelSize(), TextScale::shared().fontSize(13));
            EXPECT_EQ(keys->width(), width) << qPrintable(keys->text());
            EXPECT_GE(keys->width(), keys->fontMetrics().horizontalAdvance(keys->text()))
                << qPrintable(keys->text());
            EXPECT_EQ(keys->x(), 8);
            // 8 to the keys, then the shared column, then 8 more: with a column of 100 the action
            // starts at 116.
            EXPECT_EQ(row->actionLabel()->x(), 8 + width + 8);
            widest = std::max(widest, keys->fontMetrics().horizontalAdvance(keys->text()));
        }
        // No wider than it needs to be.
        EXPECT_EQ(width, std::max(widest, GuideShortcutRow::kMinimumKeysWidth));
    }
    // At the largest size the longest keys still fit whole.
    for (const char *keys : {"Ctrl+Shift+?", "Ctrl+Alt+R"}) {
        auto found = std::find_if(rows.begin(), rows.end(), [&](GuideShortcutRow *row) {
            return row->keysLabel()->text() == QLatin1String(keys);
        });
        ASSERT_NE(found, rows.end()) << keys;
        const StudioLabel *label = (*found)->keysLabel();
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << keys;
    }
}

TEST_F(GuideShortcutTableTest, GroupTitlesStandAboveTheirShadedRows)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    TextScale::shared().setSize(TextScale::Size::XLarge);
    Shown shown(new GuideShortcutTable);
    QStringList sources;
    for (StudioLabel *title : shown.table->groupTitles()) {
        sources << title->source();
        EXPECT_EQ(title->text(), AppLanguage::shared().localized(title->source()));
    }
    EXPECT_EQ(sources, guideShortcutGroupOrder());
    EXPECT_EQ(shown.table->groupTitles().first()->text(), QStringLiteral("File"));

    // Every title and row is an entry 10 points from the next; a title's
    // text stands a further 6 points down.
    QList<QWidget *> entries;
    const QList<GuideShortcutRow *> rows = shown.table->rows();
    qsizetype next = 0;
    for (StudioLabel *title : shown.table->groupTitles()) {
        entries << title;
        // entries holds the titles so far plus the rows already taken, which next counts, so
        // taking away those rows and this title leaves the title's index. For the third title
        // after 9 rows, entries has 12, and 12 - 1 - 9 = 2.
        const QString group = guideShortcutGroupOrder()[entries.size() - 1 - next];
        while (next < rows.size() && rows[next]->shortcut().group == group)
            entries << rows[next++];
    }
    // 28 rows and 7 titles. A row outside its group's run would stop the walk above and leave the
    // list short, so this also proves that the rows come group by group.
    ASSERT_EQ(entries.size(), 35);
    // QRect's bottom is the last pixel inside, so 1 is added: an entry at 0 that is 30 high has
    // its bottom at 29, and the next must start at 40.
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i]->y(), entries[i - 1]->geometry().bottom() + 1 + 10) << i;
    for (StudioLabel *title : shown.table->groupTitles()) {
        EXPECT_EQ(title->contentsRect().top(), 6);
        EXPECT_EQ(title->font().pixelSize(), 17);
        EXPECT_TRUE(title->font().bold());
    }
    // The row's 3 points above and below its text.
    for (GuideShortcutRow *row : rows) {
        // Either label may be the taller one, so the space is measured from both together. In a
        // row 24 high with its text from 3 to 20, 24 - 1 - 20 leaves 3.
        const QRect text = row->actionLabel()->geometry().united(row->keysLabel()->geometry());
        EXPECT_EQ(text.top(), 3);
        EXPECT_EQ(row->height() - 1 - text.bottom(), 3);
    }
}

TEST_F(GuideShortcutTableTest, GroupsOutsideTheOrderOrWithoutRowsShowNothing)
{
    const auto row = [](const char *group, const char *keys) {
        return GuideShortcut{QString::fromUtf8(group), QString::fromUtf8(keys),
                             QStringLiteral("保存")};
    };
    // 編集 comes twice with other groups between, その他 is missing from the order, and 再生 has no rows.
    Shown shown(new GuideShortcutTable(
        {row("編集", "1"), row("ファイル", "2"), row("その他", "3"), row("編集", "4")},
        {QStringLiteral("ファイル"), QStringLiteral("再生"), QStringLiteral("編集")}));
    QStringList titles;
    for (StudioLabel *title : shown.table->groupTitles())
        titles << title->source();
    EXPECT_EQ(titles, (QStringList{"ファイル", "編集"}));
    QStringList keys;
    for (GuideShortcutRow *shortcutRow : shown.table->rows())
        keys << shortcutRow->keysLabel()->text();
    // Groups follow the given order and rows keep theirs inside a group: 2 comes first for ファイル,
    // then 1 and 4 for 編集, and 3 is dropped.
    EXPECT_EQ(keys, (QStringList{"2", "1", "4"}));
}

TEST_F(GuideShortcutTableTest, RowsAreShadedInBothLooks)
{
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        Shown shown(new GuideShortcutTable);
        GuideShortcutRow *row = shown.table->rows().first();
        const QColor backdrop = StudioLook::color(StudioColor::StudioBackground);
        const QImage image = testing::renderOver(*row, backdrop);
        const QColor fill = testing::over(StudioLook::color(StudioColor::StudioFaintFill), backdrop);
        // Right of the action's text, clear of the rounded corners.
        EXPECT_TRUE(testing::near(image.pixelColor(row->width() - 6, row->height() / 2), fill));
        EXPECT_TRUE(testing::near(image.pixelColor(0, 0), backdrop));
    }
}

// The guide names these menu items, with these keys. Each must be an item
// of that menu (or of a submenu of it) with that shortcut.
struct MenuUse {
    const char *menu;
    const char *item;
    const char *keys; // "" when the guide names no keys
};

const MenuUse kMenuUses[] = {
    {"ファイル", "新規ウィンドウ", "Ctrl+N"},
    {"ファイル", "新しい曲", "Ctrl+Alt+N"},
    {"ファイル", "開く…", "Ctrl+O"},
    {"ファイル", "保存", "Ctrl+S"},
    {"ファイル", "スナップショット保存", "Ctrl+Shift+S"},
    {"ファイル", "MusicXML…", "Ctrl+E"},
    {"編集", "取り消し", "Ctrl+Z"},
    {"編集", "やり直し", "Ctrl+Shift+Z"},
    {"編集", "パラメータ…", ""},
    {"ミックスダウン", "すべてのトラックをミックスダウン", "Ctrl+R"},
    {"ミックスダウン", "選択中のトラックだけをミックスダウン", "Ctrl+Alt+R"},
    {"ミックスダウン", "選択区間のすべてのトラックをミックスダウン", ""},
    {"ミックスダウン", "合成の記録を表示…", ""},
    {"ウインドウ", "ミキサー", "F8"},
    {"Orvel", "設定…", "Ctrl+,"},
    {"NEUTRINO", "キャラクターを再スキャン", "Ctrl+Shift+R"},
    {"ヘルプ", "Orvel ユーザーガイドを表示", "Ctrl+/"},
    {"ヘルプ", "チュートリアルを最初から表示", "Ctrl+Shift+?"},
};

// Lists a menu depth first: each action, then the contents of its submenu if it has one. An entry
// that opens a submenu is in the list as well. The menu must not be null, as it is read at once.
QList<QAction *> itemsOf(QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *action : menu->actions()) {
        items.append(action);
        if (action->menu())
            items += itemsOf(action->menu());
    }
    return items;
}

TEST_F(GuideShortcutTableTest, TheGuideNamesTheMenusItemsWithTheirShortcuts)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    QMenuBar bar;
    AppMenuBar menus(&bar, {});
    for (const MenuUse &use : kMenuUses) {
        const QString item = QString::fromUtf8(use.item);
        SCOPED_TRACE(qPrintable(item));
        QMenu *menu = menus.menu(QString::fromUtf8(use.menu));
        ASSERT_TRUE(menu);
        QAction *action = menus.action(item);
        ASSERT_TRUE(action);
        // The item was looked up without its menu, so this is what ties it to the menu the guide
        // names.
        EXPECT_TRUE(itemsOf(menu).contains(action));
        EXPECT_EQ(action->text(), item);
        EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText),
                  QString::fromUtf8(use.keys));
    }

    // Each shortcut row that stands for a menu command shows that item's
    // keys; the others (the piano roll's keys, transport keys) are no
    // menu's shortcut at all.
    struct Row {
        const char *keys;
        const char *item; // nullptr: no menu command
    };
    const Row rows[] = {
        {"Ctrl+N", "新規ウィンドウ"},
        {"Ctrl+Alt+N", "新しい曲"},
        {"Ctrl+O", "開く…"},
        {"Ctrl+S", "保存"},
        {"Ctrl+Shift+S", "スナップショット保存"},
        {"Ctrl+E", "MusicXML…"},
        {"Ctrl+Z", "取り消し"},
        {"Ctrl+Shift+Z", "やり直し"},
        {"Ctrl+A", "全選択"},
        {"Ctrl+C", "コピー"},
        {"Ctrl+X", "切り取り"},
        {"Ctrl+V", "貼り付け"},
        {"Ctrl+R", "すべてのトラックをミックスダウン"},
        {"Ctrl+Alt+R", "選択中のトラックだけをミックスダウン"},
        {"F8", "ミキサー"},
        {"Ctrl+,", "設定…"},
        {"Ctrl+Shift+R", "キャラクターを再スキャン"},
        {"Ctrl+Shift+?", "チュートリアルを最初から表示"},
    };
    // insert replaces an earlier entry with the same keys, so if two items shared a shortcut, the
    // one later in the bar would be kept.
    QHash<QString, QAction *> byKeys;
    for (QAction *top : bar.actions())
        for (QAction *action : itemsOf(top->menu()))
            if (!action->shortcut().isEmpty())
                byKeys.insert(action->shortcut().toString(QKeySequence::NativeText), action);
    for (const GuideShortcut &shortcut : guideShortcuts()) {
        SCOPED_TRACE(qPrintable(shortcut.keys));
        const auto row = std::find_if(std::begin(rows), std::end(rows), [&](const Row &r) {
            return shortcut.keys == QString::fromUtf8(r.keys);
        });
        // A row without a menu item must have keys that no menu uses. A command newly given such a
        // shortcut fails here until it is added to the table above.
        if (row == std::end(rows)) {
            EXPECT_FALSE(byKeys.contains(shortcut.keys));
            continue;
        }
        ASSERT_TRUE(byKeys.contains(shortcut.keys));
        EXPECT_EQ(byKeys.value(shortcut.keys)->objectName(), QString::fromUtf8(row->item));
    }
}

TEST_F(GuideShortcutTableTest, TheSectionsTextsQuoteTheMenusAsTheyAre)
{
    // A text that names a menu item names it with its shortcut as the menus
    // show it, so a renamed item or a changed key shows up here.
    QStringList texts;
    for (GuideSection section :
         {GuideSection::Shortcuts, GuideSection::Glossary, GuideSection::Faq})
        texts += testing::lookedUpTexts(testing::loadedSection(section));
    const QString all = texts.join(QLatin1Char('\n'));
    // Just the texts are read here. That the menus have these items and keys is checked by the
    // test above, so a renamed item needs changes in both.
    for (const char *quote : {
             "「Orvel ユーザーガイドを表示」（Ctrl+/）",
             "「チュートリアルを最初から表示」（Ctrl+Shift+?）",
             "メニュー「ミックスダウン」→「合成の記録を表示…」",
             "メニュー「編集」→「パラメータ…」",
             "（Ctrl+Shift+S）",
             "Ctrl+/ は、ピアノロールの窓ではショートカット一覧を",
             "F8（F8 が音楽の再生などの特殊キーのキーボードでは fn+F8）",
         })
        EXPECT_TRUE(all.contains(QString::fromUtf8(quote))) << quote;
}

} // namespace
} // namespace orvel
