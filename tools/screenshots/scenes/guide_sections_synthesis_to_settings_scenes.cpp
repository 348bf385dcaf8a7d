// The user guide's synthesis, pitch-curve, files, clean-up and settings
// sections: the window scrolled to each, and each section whole.
#include "help/ui/guide_demo_clock.h"
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/orvel_help_view.h"
#include "screenshot_scene.h"

#include <QPropertyAnimation>

using namespace orvel;
using orvel::screenshots::Look;
using orvel::screenshots::Shot;

namespace {

// Both themes in Japanese; the text-heavy sections also in English at the
// largest text size.
QList<Look> looksFor(bool english)
{
    QList<Look> looks{Look{true, QStringLiteral("ja"), 0}, Look{false, QStringLiteral("ja"), 0}};
    if (english)
        looks << Look{true, QStringLiteral("en"), 2} << Look{false, QStringLiteral("en"), 2};
    return looks;
}

bool shootSection(Shot &shot, GuideSection section, const QString &name, bool english)
{
    // The brush demo frozen a third into its loop.
    GuideDemoClock::shared().setNowSource(
        [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1, 300), Qt::UTC); });
    shot.eachLook(looksFor(english), [&] {
        OrvelHelpView view({});
        view.resize(1160, 860);
        view.show();
        Shot::settle();
        view.jump(section);
        if (QPropertyAnimation *jump = view.runningJump())
            jump->setCurrentTime(jump->duration());
        Shot::settle();
        shot.save(&view, name);
        shot.saveWidget(view.page()->block(section), name + QStringLiteral("-whole"));
    });
    GuideDemoClock::shared().setNowSource({});
    return true;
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
