#include "guide_section_shot.h"

#include "help/ui/guide_demo_clock.h"
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/orvel_help_view.h"

#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace orvel::screenshots {

QList<Look> japaneseLooks()
{
    return {Look{true, QStringLiteral("ja"), 0}, Look{false, QStringLiteral("ja"), 0}};
}

bool shootGuideSection(Shot &shot, const GuideSectionShot &what)
{
    if (what.stillDemos)
        GuideDemoClock::shared().setNowSource(
            [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1, 300), Qt::UTC); });
    shot.eachLook(what.looks, [&] {
        const std::unique_ptr<OrvelHelpView> view =
            what.makePage ? std::make_unique<OrvelHelpView>(std::function<void()>(), what.makePage)
                          : std::make_unique<OrvelHelpView>(std::function<void()>());
        view->resize(1160, what.height);
        view->show();
        Shot::settle();
        view->jump(what.section);
        if (QPropertyAnimation *jump = view->runningJump())
            jump->setCurrentTime(jump->duration());
        Shot::settle();
        shot.save(view.get(), what.name);
        QWidget *block = view->page()->block(what.section);
        if (what.wholeSection)
            shot.saveWidget(block, what.name + QStringLiteral("-whole"));
        QScrollArea *scroll = view->pageScroll();
        if (what.moreBelow && block->height() > scroll->viewport()->height()) {
            QScrollBar *bar = scroll->verticalScrollBar();
            bar->setValue(bar->value() + scroll->viewport()->height() - 120);
            Shot::settle();
            shot.save(view.get(), what.name + QStringLiteral("-more"));
        }
        if (what.narrowedWidth > 0) {
            scroll->verticalScrollBar()->setValue(0);
            view->resize(what.narrowedWidth, what.height);
            Shot::settle();
            view->jump(what.section);
            if (QPropertyAnimation *jump = view->runningJump())
                jump->setCurrentTime(jump->duration());
            Shot::settle();
            shot.save(view.get(), what.name + QStringLiteral("-narrowed"));
        }
    });
    if (what.stillDemos)
        GuideDemoClock::shared().setNowSource({});
    return true;
}

} // namespace orvel::screenshots
