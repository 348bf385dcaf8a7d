// The user guide's sections on tracks and the mixer, the parameters window,
// mixdown and the log, the issues window and the menu bar, dark and light in
// Japanese; the issues picture, the parameters' switches and the menu
// column also in English at the largest text size; the menu column also in
// English and narrowed to the window's least width.
// A section taller than the window is taken a second time further down.
#include "guide_section_shot.h"

using namespace orvel;
using namespace orvel::screenshots;

namespace {

bool shootSection(Shot &shot, GuideSection section, const QString &name,
                  const QList<Look> &more = {}, int narrowedWidth = 0)
{
    GuideSectionShot what{section, name, japaneseLooks() + more};
    what.height = 1100;
    what.moreBelow = true;
    what.narrowedWidth = narrowedWidth;
    return shootGuideSection(shot, what);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(guide_sections_character)
{
    return shootSection(shot, GuideSection::Character, QStringLiteral("guide-sections-character"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_parameters)
{
    return shootSection(shot, GuideSection::Parameters, QStringLiteral("guide-sections-parameters"),
                        {Look{false, QStringLiteral("en"), 2}});
}

ORVEL_SCREENSHOT_SCENE(guide_sections_synth_screen)
{
    return shootSection(shot, GuideSection::SynthScreen, QStringLiteral("guide-sections-synth-screen"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_issues)
{
    return shootSection(shot, GuideSection::Issues, QStringLiteral("guide-sections-issues"),
                        {Look{true, QStringLiteral("en"), 2}, Look{false, QStringLiteral("en"), 0}});
}

ORVEL_SCREENSHOT_SCENE(guide_sections_menu_bar)
{
    // Also narrowed to the window's least width: the menu column breaks again.
    return shootSection(shot, GuideSection::MenuBar, QStringLiteral("guide-sections-menu-bar"),
                        {Look{true, QStringLiteral("en"), 0}, Look{false, QStringLiteral("en"), 0},
                         Look{true, QStringLiteral("ja"), 2}, Look{false, QStringLiteral("en"), 2}},
                        820);
}
