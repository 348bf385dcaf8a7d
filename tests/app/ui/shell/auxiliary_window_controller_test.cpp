/*
 * Checks a controller that builds its window when first asked, reuses it while it is open, and
 * builds a new one after it was closed. Closing only schedules the deletion, so the test delivers
 * the deferred deletes itself before it looks at window() again.
 */
#include "app/ui/shell/auxiliary_window_controller.h"

#include "base/app_language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(AuxiliaryWindowControllerTest, ShowsOneWindowAndBuildsAFreshOneAfterClosing)
{
    const AppLanguage::Lang before = AppLanguage::shared().language();
    // The language is shared by the whole process, so it is fixed here for the titles and put back
    // at the end for the tests that follow.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    int built = 0;
    AuxiliaryWindowController settings({QStringLiteral("設定"), true,
                                        QStringLiteral("orvel.window.settings"), QSize(700, 500),
                                        QSize(660, 420)},
                                       [&] {
                                           ++built;
                                           return new QLabel(QStringLiteral("content"));
                                       });
    AuxiliaryWindowController parameters(
        {QStringLiteral("合成パラメータ"), false, QString(), QSize(760, 780), QSize(560, 420)},
        [] { return new QLabel; });

    settings.show();
    QWidget *first = settings.window();
    first->showMinimized();
    settings.show();
    EXPECT_EQ(settings.window(), first);
    // Two calls to show() so far, but the content was built once.
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(first->isMinimized()) << "asked for again, a minimised window comes back";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->objectName(), QStringLiteral("orvel.window.settings"));
    EXPECT_EQ(first->minimumSize(), QSize(660, 420));

    // Only the settings title follows a new language.
    parameters.show();
    // Both windows are open at this point, so the change has to reach titles already on screen: 設定
    // becomes Settings.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(parameters.window()->windowTitle(), QStringLiteral("合成パラメータ"));

    first->close();
    // Without this the closed window would still be waiting for its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(settings.window(), nullptr);
    settings.show();
    // The count goes from 1 to 2: the content went with the old window and is built anew.
    EXPECT_EQ(built, 2);
    EXPECT_NE(settings.window(), nullptr);
    settings.window()->close();
    parameters.window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppLanguage::shared().setLanguage(before);
}

} // namespace
