// The user guide's sections on tracks and the mixer, the parameters window,
// mixdown and the log, the issues window and the menu bar, dark and light in
// Japanese; the issues picture, the parameters' switches and the menu
// column also in English at the largest text size.
// A section taller than the window is taken a second time further down.
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/orvel_help_view.h"
#include "screenshot_scene.h"

#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

using namespace orvel;
using orvel::screenshots::Look;
using orvel::screenshots::Shot;

namespace {

QList<Look> japaneseLooks()
{
    return {Look{true, QStringLiteral("ja"), 0}, Look{false, QStringLiteral("ja"), 0}};
}

bool shootSection(Shot &shot, GuideSection section, const QString &name,
                  QList<Look> looks = japaneseLooks())
{
    shot.eachLook(looks, [&] {
        OrvelHelpView view{std::function<void()>()};
        view.resize(1160, 1100);
        view.show();
        Shot::settle();
        view.jump(section);
        if (QPropertyAnimation *jump = view.runningJump())
            jump->setCurrentTime(jump->duration());
        Shot::settle();
        shot.save(&view, name);
        QWidget *block = view.page()->block(section);
        QScrollBar *bar = view.pageScroll()->verticalScrollBar();
        if (block->height() > view.pageScroll()->viewport()->height()) {
            bar->setValue(bar->value() + view.pageScroll()->viewport()->height() - 120);
            Shot::settle();
            shot.save(&view, name + QStringLiteral("-more"));
        }
    });
    return true;
}

} // namespace

ORVEL_SCREENSHOT_SCENE(guide_sections_character)
{
    return shootSection(shot, GuideSection::Character, QStringLiteral("guide-sections-character"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_parameters)
{
    QList<Look> looks = japaneseLooks();
    looks << Look{false, QStringLiteral("en"), 2};
    return shootSection(shot, GuideSection::Parameters, QStringLiteral("guide-sections-parameters"), looks);
}

ORVEL_SCREENSHOT_SCENE(guide_sections_synth_screen)
{
    return shootSection(shot, GuideSection::SynthScreen, QStringLiteral("guide-sections-synth-screen"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_issues)
{
    QList<Look> looks = japaneseLooks();
    looks << Look{true, QStringLiteral("en"), 2} << Look{false, QStringLiteral("en"), 0};
    return shootSection(shot, GuideSection::Issues, QStringLiteral("guide-sections-issues"), looks);
}

ORVEL_SCREENSHOT_SCENE(guide_sections_menu_bar)
{
    QList<Look> looks = japaneseLooks();
    looks << Look{true, QStringLiteral("ja"), 2} << Look{false, QStringLiteral("en"), 2};
    return shootSection(shot, GuideSection::MenuBar, QStringLiteral("guide-sections-menu-bar"), looks);
}
