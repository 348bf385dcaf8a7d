// The menu items and shortcuts the first five sections of the guide name
// are the menu bar's own.
#include "app/ui/shell/app_menu_bar.h"
#include "base/app_language.h"
#include "help/guide_content.h"
#include "help/guide_content_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orvel {
namespace {

struct Named {
    const char *menu;     // the menu's key ("Orvel" is shown as written)
    const char *item;     // the item's key
    const char *shortcut; // as the menu shows it
    GuideSection section; // the section that names it
    const char *quoted;   // how the section's text names it
};

const Named kNamed[] = {
    {"Orvel", "設定…", "Ctrl+,", GuideSection::Workflow, "メニュー「Orvel」→「設定…」（Ctrl+,）"},
    {"ミックスダウン", "すべてのトラックをミックスダウン", "Ctrl+R", GuideSection::Workflow,
     "「ミックスダウン」（Ctrl+R）"},
};

QStringList textsOf(GuideSection section)
{
    return testing::lookedUpTexts(testing::loadedSection(section));
}

TEST(GuideSectionsBasicsMenuTest, NamedItemsExistWithTheirShortcuts)
{
    AppLanguage::Lang before = AppLanguage::shared().language();
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    QMenuBar bar;
    AppMenuBar menus(&bar, {});
    for (const Named &named : kNamed) {
        SCOPED_TRACE(named.item);
        QMenu *menu = menus.menu(QString::fromUtf8(named.menu));
        QAction *item = menus.action(QString::fromUtf8(named.item));
        ASSERT_TRUE(menu);
        ASSERT_TRUE(item);
        EXPECT_TRUE(menu->actions().contains(item));
        EXPECT_EQ(item->shortcut().toString(QKeySequence::NativeText),
                  QString::fromUtf8(named.shortcut));
        EXPECT_TRUE(textsOf(named.section)
                        .join(QLatin1Char('\n'))
                        .contains(QString::fromUtf8(named.quoted)));
    }
    AppLanguage::shared().setLanguage(before);
}

// A shortcut written in these sections is one of the table's, so a new
// mention cannot slip past the check above.
TEST(GuideSectionsBasicsMenuTest, EveryShortcutTheSectionsWriteIsInTheTable)
{
    QStringList known;
    for (const Named &named : kNamed)
        known << QString::fromUtf8(named.shortcut);
    static const QRegularExpression shortcut(
        QStringLiteral("Ctrl\\+(?:(?:Shift|Alt)\\+)*[^\\s（）()、。「」]"));
    int seen = 0;
    for (GuideSection section : {GuideSection::Overview, GuideSection::Diagram,
                                 GuideSection::Workflow, GuideSection::Tools, GuideSection::Lyrics})
        for (const QString &text : textsOf(section))
            for (auto match = shortcut.globalMatch(text); match.hasNext();) {
                const QString found = match.next().captured();
                EXPECT_TRUE(known.contains(found)) << qPrintable(found);
                ++seen;
            }
    EXPECT_GE(seen, int(std::size(kNamed)));
}

} // namespace
} // namespace orvel
