// The user guide's reference sections: keyboard shortcuts, glossary,
// troubleshooting, requirements, and rights with the guide's footer.
#include "guide_section_shot.h"

using namespace orvel;
using namespace orvel::screenshots;

namespace {

// Both themes in Japanese, then English and Korean at the largest size.
QList<Look> tableLooks()
{
    return japaneseLooks() +
           QList<Look>{Look{true, QStringLiteral("en"), 2}, Look{false, QStringLiteral("ko"), 2}};
}

} // namespace

ORVEL_SCREENSHOT_SCENE(guide_ref_shortcuts)
{
    return shootGuideSection(
        shot, {GuideSection::Shortcuts, QStringLiteral("guide-shortcuts"), tableLooks()});
}

ORVEL_SCREENSHOT_SCENE(guide_ref_faq)
{
    return shootGuideSection(shot, {GuideSection::Faq, QStringLiteral("guide-faq"), tableLooks()});
}

ORVEL_SCREENSHOT_SCENE(guide_ref_glossary)
{
    return shootGuideSection(
        shot, {GuideSection::Glossary, QStringLiteral("guide-glossary"), japaneseLooks()});
}

ORVEL_SCREENSHOT_SCENE(guide_ref_specs)
{
    return shootGuideSection(shot,
                             {GuideSection::Specs, QStringLiteral("guide-specs"), japaneseLooks()});
}

ORVEL_SCREENSHOT_SCENE(guide_ref_rights)
{
    return shootGuideSection(
        shot, {GuideSection::Rights, QStringLiteral("guide-rights"), japaneseLooks()});
}
