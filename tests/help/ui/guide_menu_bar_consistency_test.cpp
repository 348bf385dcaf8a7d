// The guide names the menu bar's items, their shortcuts and menu paths as
// the menu bar itself shows them, in every language.
#include "guide_menu_support.h"
#include "help_view_support.h"

#include "app/ui/shell/app_menu_bar.h"
#include "help/guide_content.h"
#include "help/guide_content_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <algorithm>

#include <memory>

namespace orvel {
namespace {

// One part of a row's item titles: the path to the item from the menu bar
// (a submenu path is shown with " ▸ "), or, for a part that sums several
// items up in its own words, those items.
struct Part {
    // The first entry is the key of the top menu. Without a summary the rest go down through
    // submenus; with one they are items side by side in that menu.
    QStringList path;
    // Null for an ordinary part, whose text is worked out from the menu bar instead.
    const char *summary = nullptr;
    // Shown by its own title alone, after a part of the same submenu.
    bool titleOnly = false;
};

// One expected row of the guide. Cases are matched to the guide's rows by index, so their order
// counts, and a menu with several rows appears several times.
struct MenuRowCase {
    const char *menu;
    QList<Part> parts;
    // Joins the parts in the Japanese text; a row that is spaced differently sets its own.
    const char *separator = " ／ ";
};

// Built on the first call and kept, so the returned reference stays valid. A row added to, removed
// from or moved in the guide's menu section needs the same change here.
const QList<MenuRowCase> &menuRowCases()
{
    static const QList<MenuRowCase> cases = {
        {"Orvel", {{{"Orvel", "設定…"}}}},
        {"ファイル",
         {{{"ファイル", "新規ウィンドウ"}},
          {{"ファイル", "新しい曲"}},
          {{"ファイル", "開く…"}},
          {{"ファイル", "最近開いたファイル"}}}},
        {"ファイル",
         {{{"ファイル", "保存"}},
          {{"ファイル", "スナップショット保存"}},
          {{"ファイル", "履歴・オートセーブ設定…"}}}},
        {"ファイル", {{{"ファイル", "書き出し", "MusicXML…"}}, {{"ファイル", "書き出し", "MIDI…"}, nullptr, true}}},
        {"編集", {{{"編集", "取り消し"}}, {{"編集", "やり直し"}}}},
        {"編集", {{{"編集", "パラメータ…"}}}},
        {"ミックスダウン",
         {{{"ミックスダウン", "すべてのトラックをミックスダウン"}},
          {{"ミックスダウン", "選択中のトラックだけをミックスダウン"}}}},
        {"ミックスダウン",
         {{{"ミックスダウン", "選択区間のすべてのトラックをミックスダウン",
            "選択区間の選択中のトラックだけをミックスダウン"},
           "選択区間の…ミックスダウン（2種）"},
          {{"ミックスダウン", "MusicXML ファイルを読み込んでミックスダウン…"}}},
         "／ "},
        {"ミックスダウン",
         {{{"ミックスダウン", "合成を中止"}},
          {{"ミックスダウン", "合成後に自動再生"}},
          {{"ミックスダウン", "合成の記録を表示…"}}}},
        {"NEUTRINO",
         {{{"NEUTRINO", "公式サイトを開く"}},
          {{"NEUTRINO", "公式FAQを開く"}},
          {{"NEUTRINO", "NEUTRINO の利用について（当社による要約）を表示"}}}},
        {"NEUTRINO", {{{"NEUTRINO", "キャラクターを再スキャン"}}}},
        {"NEUTRINO", {{{"NEUTRINO", "NEUTRINOフォルダを設定..."}}}},
        {"ウインドウ", {{{"ウインドウ", "ホームへ戻る"}}}},
        {"ウインドウ", {{{"ウインドウ", "ミキサー"}}}},
        {"ヘルプ", {{{"ヘルプ", "Orvel ユーザーガイドを表示"}}}},
        {"ヘルプ", {{{"ヘルプ", "チュートリアルを最初から表示"}}}},
        {"ヘルプ", {{{"ヘルプ", "ご意見を送る"}}, {{"ヘルプ", "更新を確認"}}}},
    };
    return cases;
}

// Builds the application's real menu bar for each test and reads the expected titles and shortcuts
// from it, so the guide is compared with the menus themselves and not with a second list of
// titles.
class GuideMenuBarConsistencyTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_bar = std::make_unique<QMenuBar>();
        // Empty commands are enough: the tests read items and never trigger one.
        m_menus = new AppMenuBar(m_bar.get(), MenuCommands{});
    }

    QMenu *topMenu(const QString &key) const { return testing::topMenu(*m_bar, key); }
    QAction *itemAt(const QStringList &path) const { return testing::menuItemAt(*m_bar, path); }

    // The part as the menu bar shows it now: titles joined by " ▸ ", then
    // the shortcut's native text.
    QString shown(const QStringList &path, bool titleOnly = false) const
    {
        // For ファイル, 書き出し, MusicXML… the loop looks up the path cut after the second and then the
        // third key, giving "書き出し ▸ MusicXML…"; the top menu's title is left out. With titleOnly
        // it starts at the last key and gives that title alone. Each cut path must exist, as the
        // result of itemAt is used unchecked; the caller asserts this first.
        QStringList titles;
        for (qsizetype i = titleOnly ? path.size() - 1 : 1; i < path.size(); ++i)
            titles << itemAt(path.mid(0, i + 1))->text();
        QString text = titles.join(QStringLiteral(" ▸ "));
        // The native spelling of a shortcut differs between platforms, so it is taken from the
        // action and not written into the cases.
        const QKeySequence shortcut = itemAt(path)->shortcut();
        if (!shortcut.isEmpty())
            text += QLatin1Char(' ') + shortcut.toString(QKeySequence::NativeText);
        return text;
    }

    // The guide's menu rows in the order of the section's blocks, which is the order
    // menuRowCases() has to follow.
    QList<GuideBlock::MenuItems> guideRows() const
    {
        QList<GuideBlock::MenuItems> rows;
        const auto result = GuideContent::load(GuideSection::MenuBar);
        for (const GuideBlock &block : std::get<GuideSectionContent>(result).blocks)
            if (block.kind == GuideBlock::Kind::MenuRow)
                rows << block.menuItems;
        return rows;
    }

    testing::LookAndLanguage restore;
    // Declared after restore, so the bar is destroyed before it.
    std::unique_ptr<QMenuBar> m_bar;
    AppMenuBar *m_menus = nullptr;
};

TEST_F(GuideMenuBarConsistencyTest, EachRowNamesItsItemsAndShortcutsAsTheMenusShowThem)
{
    // Loaded once for all languages: the rows hold the keys that localized() translates inside the
    // loop.
    const QList<GuideBlock::MenuItems> rows = guideRows();
    // Has to stop the test, because one index runs through both lists.
    ASSERT_EQ(rows.size(), menuRowCases().size());
    for (AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En,
                                   AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        // The bar already exists from SetUp, so its titles must follow the switch. The lookups
        // still work with the Japanese keys, since they compare object names and not titles.
        AppLanguage::shared().setLanguage(lang);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const MenuRowCase &row = menuRowCases()[r];
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 row %2").arg(AppLanguage::rawValue(lang)).arg(r + 1)));
            const QString menu = QString::fromUtf8(row.menu);
            ASSERT_TRUE(topMenu(menu));
            EXPECT_EQ(rows[r].menu, menu);
            EXPECT_EQ(AppLanguage::shared().localized(rows[r].menu), topMenu(menu)->title());

            const QString items = AppLanguage::shared().localized(rows[r].items);
            QStringList japanese;
            // Each search starts after the previous match, so the parts must appear in order and
            // one stretch of text cannot serve two parts.
            qsizetype from = 0;
            for (const Part &part : row.parts) {
                for (qsizetype i = 1; i < part.path.size(); ++i) {
                    // Summed-up items are checked one by one as menu plus item. An ordinary path
                    // is checked at every depth, so a missing submenu is reported before the item
                    // below it.
                    const QStringList itemPath =
                        part.summary ? QStringList{part.path[0], part.path[i]} : part.path.mid(0, i + 1);
                    ASSERT_TRUE(itemAt(itemPath)) << qPrintable(itemPath.join(QLatin1Char('/')));
                }
                if (part.summary) {
                    // The summed-up items carry no shortcut the row leaves out.
                    for (qsizetype i = 1; i < part.path.size(); ++i)
                        EXPECT_TRUE(itemAt({part.path[0], part.path[i]})->shortcut().isEmpty());
                    // The summary's own wording is compared in Japanese only, through the joined
                    // text below; other languages skip the search for it.
                    japanese << QString::fromUtf8(part.summary);
                    continue;
                }
                // Every language shows the item's own title and shortcut, in order.
                const QString expected = shown(part.path, part.titleOnly);
                const qsizetype at = items.indexOf(expected, from);
                EXPECT_GE(at, 0) << qPrintable(items) << " lacks " << qPrintable(expected);
                // After a miss the start stays where it was, so the remaining parts are still
                // looked for and reported.
                if (at >= 0)
                    from = at + expected.size();
                if (lang == AppLanguage::Lang::Ja)
                    japanese << expected;
            }
            if (lang == AppLanguage::Lang::Ja) {
                // The search above accepts extra words between the parts; comparing the whole
                // Japanese text, separators included, does not.
                EXPECT_EQ(rows[r].items, japanese.join(QString::fromUtf8(row.separator)));
            }
        }
    }
}

// Texts elsewhere in these sections that name a menu item by its path
// ("「ミックスダウン」→「合成を中止」") or give its shortcut.
TEST_F(GuideMenuBarConsistencyTest, MenuPathsAndShortcutsInTheSectionTexts)
{
    // Gathers the texts of five sections, then checks them twice: every menu path written in them
    // must exist in the bar, and four chosen texts must contain the shortcut of the item they
    // describe.
    QStringList texts;
    for (GuideSection section :
         {GuideSection::Character, GuideSection::Parameters, GuideSection::SynthScreen,
          GuideSection::Issues, GuideSection::MenuBar})
        texts += testing::lookedUpTexts(testing::loadedSection(section));
    // Captures two names in 「」 with an arrow between them, spaces allowed around it. The first is
    // taken as a top menu's key and the second as an item directly in that menu.
    static const QRegularExpression menuPath(QStringLiteral("「([^」]+)」\\s*→\\s*「([^」]+)」"));
    int paths = 0;
    for (const QString &text : std::as_const(texts)) {
        // The loop has no step of its own because it.next() moves on to the next match.
        for (auto it = menuPath.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            ++paths;
            EXPECT_TRUE(itemAt({match.captured(1), match.captured(2)}))
                << qPrintable(match.captured(0)) << " in " << qPrintable(text);
        }
    }
    // Without a minimum the loop would also pass if the pattern matched nothing at all.
    EXPECT_GE(paths, 6);

    struct Named {
        // The opening words that pick out the text; the first text starting with them is used.
        const char *textStart;
        QStringList item;
    };
    const Named named[] = {
        {"すべてのトラックをミックスダウン（", {"ミックスダウン", "すべてのトラックをミックスダウン"}},
        {"選択中のトラックだけをミックスダウン（", {"ミックスダウン", "選択中のトラックだけをミックスダウン"}},
        {"NEUTRINO フォルダに歌声モデルを追加したら", {"NEUTRINO", "キャラクターを再スキャン"}},
        {"このガイドを開きます", {"ヘルプ", "Orvel ユーザーガイドを表示"}},
    };
    for (const Named &n : named) {
        SCOPED_TRACE(n.textStart);
        const auto text = std::find_if(texts.cbegin(), texts.cend(), [&](const QString &t) {
            return t.startsWith(QString::fromUtf8(n.textStart));
        });
        // Stops here when no text matches, since the end iterator must not be dereferenced below.
        ASSERT_NE(text, texts.cend());
        ASSERT_TRUE(itemAt(n.item));
        const QString native = itemAt(n.item)->shortcut().toString(QKeySequence::NativeText);
        // Every string contains the empty string, so an item without a shortcut would otherwise
        // pass the next check.
        ASSERT_FALSE(native.isEmpty());
        EXPECT_TRUE(text->contains(native)) << qPrintable(*text) << " lacks " << qPrintable(native);
    }
}

} // namespace
} // namespace orvel
