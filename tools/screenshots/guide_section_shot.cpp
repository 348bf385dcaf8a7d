#include "guide_section_shot.h"

#include "help/ui/guide_demo_clock.h"
#include "help/ui/help_window_controller.h"
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/orvel_help_view.h"

#include <QCoreApplication>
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
        // The guide's own page opens in the guide's window, as from the
        // menu; a page made for the scene in a bare view.
        std::unique_ptr<OrvelHelpView> own;
        QWidget *window = nullptr;
        OrvelHelpView *view = nullptr;
        if (what.makePage) {
            own = std::make_unique<OrvelHelpView>(std::function<void()>(), what.makePage);
            window = view = own.get();
        } else {
            HelpWindowController::shared().show();
            window = HelpWindowController::shared().window();
            view = window ? window->findChild<OrvelHelpView *>() : nullptr;
            if (!view)
                return;
        }
        window->resize(1160, what.height);
        window->show();
        Shot::settle();
        view->jump(what.section);
        if (QPropertyAnimation *jump = view->runningJump())
            jump->setCurrentTime(jump->duration());
        Shot::settle();
        shot.save(window, what.name);
        // The check reads the section whole, however far it runs below the
        // window's first screen.
        QWidget *block = view->page()->block(what.section);
        if (what.wholeSection || shot.checksTextFit())
            shot.saveWidget(block, what.name + QStringLiteral("-whole"));
        QScrollArea *scroll = view->pageScroll();
        if (what.moreBelow && block->height() > scroll->viewport()->height()) {
            QScrollBar *bar = scroll->verticalScrollBar();
            bar->setValue(bar->value() + scroll->viewport()->height() - 120);
            Shot::settle();
            shot.save(window, what.name + QStringLiteral("-more"));
        }
        if (what.narrowedWidth > 0) {
            scroll->verticalScrollBar()->setValue(0);
            window->resize(what.narrowedWidth, what.height);
            Shot::settle();
            view->jump(what.section);
            if (QPropertyAnimation *jump = view->runningJump())
                jump->setCurrentTime(jump->duration());
            Shot::settle();
            shot.save(window, what.name + QStringLiteral("-narrowed"));
        }
        if (!own) {
            // Closed for good, so the next look opens a fresh window.
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
    if (what.stillDemos)
        GuideDemoClock::shared().setNowSource({});
    return true;
}

} // namespace orvel::screenshots
