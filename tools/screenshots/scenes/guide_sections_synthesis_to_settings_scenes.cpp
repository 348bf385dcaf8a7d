// The user guide's synthesis, pitch-curve, files, clean-up and settings
// sections: the window scrolled to each, and each section whole.
#include "guide_section_shot.h"

using namespace orvel;
using namespace orvel::screenshots;

namespace {

// Both themes in Japanese; the text-heavy sections also in English at the
// largest text size.
bool shootSection(Shot &shot, GuideSection section, const QString &name, bool english)
{
    GuideSectionShot what{section, name, japaneseLooks()};
    if (english)
        what.looks << Look{true, QStringLiteral("en"), 2} << Look{false, QStringLiteral("en"), 2};
    // The brush demo frozen a third into its loop.
    what.stillDemos = true;
    what.wholeSection = true;
    return shootGuideSection(shot, what);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(guide_section_synthesis)
{
    return shootSection(shot, GuideSection::Synthesis, QStringLiteral("guide-section-synthesis"), false);
}

ORVEL_SCREENSHOT_SCENE(guide_section_f0)
{
    return shootSection(shot, GuideSection::F0, QStringLiteral("guide-section-f0"), false);
}

ORVEL_SCREENSHOT_SCENE(guide_section_files)
{
    return shootSection(shot, GuideSection::Files, QStringLiteral("guide-section-files"), true);
}

ORVEL_SCREENSHOT_SCENE(guide_section_cleanup)
{
    return shootSection(shot, GuideSection::Cleanup, QStringLiteral("guide-section-cleanup"), false);
}

ORVEL_SCREENSHOT_SCENE(guide_section_settings)
{
    return shootSection(shot, GuideSection::Settings, QStringLiteral("guide-section-settings"), true);
}
