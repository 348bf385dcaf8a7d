#pragma once

// The guide window opened at one of its sections and taken in each look:
// what the guide's scenes share.
//
//   ORVEL_SCREENSHOT_SCENE(guide_faq)
//   {
//       return shootGuideSection(shot, {GuideSection::Faq, QStringLiteral("guide-faq"), looks});
//   }

#include "help/guide_section.h"
#include "screenshot_scene.h"

#include <functional>
#include <utility>

namespace orvel {
class OrvelHelpContentView;
}

namespace orvel::screenshots {

struct GuideSectionShot {
    GuideSectionShot(GuideSection section, QString name, QList<Look> looks)
        : section(section), name(std::move(name)), looks(std::move(looks))
    {
    }

    GuideSection section;
    QString name;
    QList<Look> looks;
    int height = 860;
    // The demos stopped a third into their loop, so every run draws the same frame.
    bool stillDemos = false;
    // Also <name>-whole: the section's block alone, however tall. The
    // text-fit check always reads it so.
    bool wholeSection = false;
    // Also <name>-more: the window scrolled further down when the section
    // is taller than the visible page.
    bool moreBelow = false;
    // Also <name>-narrowed: the window narrowed to this width after it was
    // drawn wide, so every text of the page wraps again; 0 for none.
    int narrowedWidth = 0;
    // The page to show instead of the guide's own.
    std::function<OrvelHelpContentView *()> makePage;
};

// The dark and light looks in Japanese at the standard text size.
QList<Look> japaneseLooks();

// Opens a guide window at `shot.section` for each look and saves it as
// <name>-<look>.png (and the extra pictures asked for). Always true.
bool shootGuideSection(Shot &shot, const GuideSectionShot &what);

} // namespace orvel::screenshots
