// The user guide's reference sections: keyboard shortcuts, glossary,
// troubleshooting, requirements, and rights with the guide's footer.
#include "help/ui/orvel_help_view.h"
#include "screenshot_scene.h"

#include <QPropertyAnimation>

using namespace orvel;
using orvel::screenshots::Look;
using orvel::screenshots::Shot;

namespace {

QList<Look> japaneseLooks()
{
    return {Look{true, QStringLiteral("ja"), 0}, Look{false, QStringLiteral("ja"), 0}};
}

// Both themes in Japanese, then English and Korean at the largest size.
QList<Look> tableLooks()
{
    return japaneseLooks() +
           QList<Look>{Look{true, QStringLiteral("en"), 2}, Look{false, QStringLiteral("ko"), 2}};
}

bool shootSection(Shot &shot, GuideSection section, const QString &name, const QList<Look> &looks)
{
    shot.eachLook(looks, [&] {
        OrvelHelpView view{std::function<void()>()};
        view.resize(1160, 860);
        view.show();
        Shot::settle();
        view.jump(section);
        if (QPropertyAnimation *jump = view.runningJump())
            jump->setCurrentTime(jump->duration());
        Shot::settle();
        shot.save(&view, name);
    });
    return true;
}

} // namespace

ORVEL_SCREENSHOT_SCENE(guide_ref_shortcuts)
{
    return shootSection(shot, GuideSection::Shortcuts, QStringLiteral("guide-shortcuts"),
                        tableLooks());
}

ORVEL_SCREENSHOT_SCENE(guide_ref_faq)
{
    return shootSection(shot, GuideSection::Faq, QStringLiteral("guide-faq"), tableLooks());
}

ORVEL_SCREENSHOT_SCENE(guide_ref_glossary)
{
    return shootSection(shot, GuideSection::Glossary, QStringLiteral("guide-glossary"),
                        japaneseLooks());
}

ORVEL_SCREENSHOT_SCENE(guide_ref_specs)
{
    return shootSection(shot, GuideSection::Specs, QStringLiteral("guide-specs"), japaneseLooks());
}

ORVEL_SCREENSHOT_SCENE(guide_ref_rights)
{
    return shootSection(shot, GuideSection::Rights, QStringLiteral("guide-rights"),
                        japaneseLooks());
}
