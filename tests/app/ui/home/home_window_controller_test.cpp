/*
 * Runs the home window controller against real top-level windows and checks when its panel
 * appears, where it sits and how it goes away. A test registers a main window, calls show() and
 * inspects the panel placed over it. Without such a window the controller queues retries, which
 * the tests step through with the fixture's drain(). Closing the panel and the state's showHome
 * flag affect each other, so several tests count the changes to that flag. The registered windows
 * are shared by the process, so each test keeps its main window in a local owner.
 */
#include "app/ui/home/home_window_controller.h"

#include "app/app_state_fixture.h"
#include "app/ui/shell/floating_panel_level_keeper.h"
#include "app/ui/home/home_panel.h"
#include "app/ui/home/home_view.h"
#include "base/app_language.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace orvel {
namespace {

class HomeWindowControllerTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        // Counts the times the controller gives up on finding a main window.
        state->editorDidNotAppear = [this] { ++didNotAppear; };
    }
    void TearDown() override
    {
        // The panel is deleted through a deferred-delete event. Sending those events here removes
        // it before the next test counts top-level widgets.
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Registering makes the window one the controller can find. The caller owns it, and the wait
    // ensures it is on screen before a panel is placed against its frame.
    std::unique_ptr<QMainWindow> mainWindow(const QRect &geometry = QRect(20, 30, 700, 500))
    {
        auto window = std::make_unique<QMainWindow>();
        window->setGeometry(geometry);
        FloatingPanelLevel::registerAuxiliary(window.get());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // The spy records changes of every property, so the first argument is filtered: three signals
    // of which one is for showHome give 1.
    int showHomeChanges(const QSignalSpy &spy) const
    {
        int count = 0;
        for (const QList<QVariant> &args : spy)
            count += args.at(0).value<AppState::Property>() == AppState::Property::showHome;
        return count;
    }

    // Searches all top-level widgets by object name, so it also notices a second panel the
    // controller no longer points to. Hidden panels are not counted.
    static int visibleHomePanels()
    {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += w->objectName() == QLatin1String(HomePanel::kIdentifier) && w->isVisible();
        return count;
    }

    std::unique_ptr<HomeWindowController> controller = std::make_unique<HomeWindowController>();
    int didNotAppear = 0;
};

TEST_F(HomeWindowControllerTest, ShowsOnePanelOverTheMainWindow)
{
    auto main = mainWindow();
    controller->show(*state);
    HomePanel *panel = controller->panel();
    ASSERT_NE(panel, nullptr);
    // The rule places the frame, title bar included.
    const QRect placed = panel->frameGeometry();
    // A repeated call must reuse the panel and leave it where it is.
    controller->show(*state);
    EXPECT_EQ(controller->panel(), panel);
    EXPECT_EQ(panel->frameGeometry(), placed);
    EXPECT_EQ(visibleHomePanels(), 1);

    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Orvelへようこそ。"));
    ASSERT_NE(panel->windowHandle(), nullptr);
    const QMargins decorations = panel->windowHandle()->frameMargins();
    // Qt's size limits apply to the content without its frame, so the decorations are added back.
    // With a 30 pixel title bar and no side borders, a minimum frame of 640 by 420 means a minimum
    // content size of 640 by 390.
    const QSize frameExtra(decorations.left() + decorations.right(), decorations.top() + decorations.bottom());
    EXPECT_EQ(panel->minimumSize() + frameExtra, QSize(640, 420)) << "the limits are the frame's";
    EXPECT_EQ(panel->maximumSize() + frameExtra, QSize(1000, 640));
    EXPECT_NE(panel->findChild<HomeView *>(), nullptr);
    ASSERT_NE(panel->windowHandle(), nullptr);
    EXPECT_EQ(panel->windowHandle()->transientParent(), main->windowHandle());
    // The expected place comes from the controller's own rule, fed with the main window's frame
    // and the usable area of its screen, so the test holds on any screen size.
    EXPECT_EQ(placed, HomeWindowController::panelFrame(QRectF(main->frameGeometry()),
                                                       QRectF(main->screen()->availableGeometry())));
    ASSERT_NE(controller->levelKeeper(), nullptr);
    EXPECT_TRUE(controller->levelKeeper()->reclaimsKey());
    EXPECT_EQ(controller->levelKeeper()->role(), FloatingPanelLevelKeeper::Role::Home);

    // showHome false: nothing new appears.
    state->setShowHome(false);
    controller->closePanel();
    EXPECT_EQ(controller->panel(), nullptr);
    controller->show(*state);
    EXPECT_EQ(controller->panel(), nullptr);
}

// Until a window is framed its decorations are a guess; once the window
// system reports them, the panel's frame is set again where it was meant to be.
TEST_F(HomeWindowControllerTest, TheFrameFollowsTheDecorationsTheWindowSystemReports)
{
    HomePanel panel(new QWidget);
    const QRect wanted(300, 200, 720, 450);
    // By this guess the content would lie at (300, 240) with size 720 by 410. If the real title
    // bar were 30, the frame would then come out at (300, 210) and 440 high, unless it is set
    // again.
    panel.placeFrame(wanted, QMargins(0, 40, 0, 0)); // a title bar taller than the real one
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Gives the panel a chance to correct itself before it is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.frameGeometry(), wanted);
    const QMargins real = panel.windowHandle()->frameMargins();
    EXPECT_EQ(panel.geometry(), wanted.marginsRemoved(real));
}

// A window manager places the main window once it is mapped, which may be
// after the panel appeared over it: the new panel follows it there.
TEST_F(HomeWindowControllerTest, ANewPanelFollowsItsMainWindowToWhereItIsPlaced)
{
    auto main = mainWindow();
    controller->show(*state);
    HomePanel *panel = controller->panel();
    ASSERT_NE(panel, nullptr);
    // Moved after the panel is up, so the match below can only come from the panel following.
    main->move(main->pos() + QPoint(130, 70));
    QCoreApplication::processEvents();
    const QRectF visible(main->screen()->availableGeometry());
    EXPECT_EQ(panel->frameGeometry(), HomeWindowController::panelFrame(QRectF(main->frameGeometry()), visible));
}

TEST_F(HomeWindowControllerTest, ClosingSetsShowHomeFalseOnlyOnce)
{
    auto main = mainWindow();
    QSignalSpy changes(state.get(), &AppState::propertyChanged);

    controller->show(*state);
    // A weak pointer, so the test can tell the controller letting go of the panel from the panel
    // being deleted.
    QPointer<HomePanel> panel = controller->panel();
    ASSERT_TRUE(panel);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(state->showHome());
    EXPECT_EQ(showHomeChanges(changes), 1);
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_EQ(controller->levelKeeper(), nullptr);
    // The controller drops its pointer at once, but the object lives until this deferred deletion
    // is carried out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);

    // Shown again, then closed by a caller after showHome already went false.
    state->setShowHome(true);
    controller->show(*state);
    ASSERT_NE(controller->panel(), nullptr);
    state->setShowHome(false);
    // Discards the changes made by the test itself, so any that remain would come from
    // followShowHome().
    changes.clear();
    controller->followShowHome(*state, false);
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_EQ(showHomeChanges(changes), 0);
    EXPECT_FALSE(state->showHome());
}

TEST_F(HomeWindowControllerTest, WaitsForAMainWindowThenGivesUp)
{
    // A window left registered by another test could be found by the controller, and the wait
    // would never begin.
    ASSERT_TRUE(FloatingPanelLevel::registeredAuxiliaries().isEmpty());
    controller->show(*state);
    EXPECT_EQ(controller->panel(), nullptr);
    // The number of steps run equals the retry limit, and the empty queue after it shows that no
    // further retry was scheduled.
    EXPECT_EQ(drain(), HomeWindowController::kRetryLimit);
    EXPECT_EQ(queue.size(), 0);
    EXPECT_FALSE(state->showHome());
    EXPECT_EQ(didNotAppear, 1);
    EXPECT_EQ(controller->panel(), nullptr);

    // A main window that comes up while the controller waits gets the panel.
    state->setShowHome(true);
    controller->show(*state);
    // Three retries pass without a window; the one after the window appears shows the panel.
    drain(3);
    auto main = mainWindow();
    drain(1);
    EXPECT_NE(controller->panel(), nullptr);
    EXPECT_TRUE(queue.isEmpty());

    // A controller gone before its retry runs does nothing.
    controller->closePanel();
    // Closing the panel turned showHome off, and show() does nothing while it is off.
    state->setShowHome(true);
    // Still registered but hidden, so the controller has to wait again.
    main->hide();
    controller->show(*state);
    controller.reset();
    // The queued retry outlives its controller. It runs once, schedules nothing more and does not
    // report a failure, so the count stays at 1 from the first part.
    EXPECT_EQ(drain(), 1);
    EXPECT_EQ(didNotAppear, 1);
}

TEST_F(HomeWindowControllerTest, BackToHomeOpensTheEditorWindowFirst)
{
    auto main = mainWindow();
    state->setShowHome(false);
    int opened = 0;
    state->editorWindowIsOpen = [] { return false; };
    // Only counts the request; the window made above is what the panel appears over.
    state->openEditorWindow = [&] { ++opened; };
    HomeWindowController::backToHome(*state, *controller);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(state->showHome());
    EXPECT_NE(controller->panel(), nullptr);

    // With the editor window reported open, a second call must neither ask for another nor add a
    // panel.
    state->editorWindowIsOpen = [] { return true; };
    HomeWindowController::backToHome(*state, *controller);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(visibleHomePanels(), 1);
}

} // namespace
} // namespace orvel
