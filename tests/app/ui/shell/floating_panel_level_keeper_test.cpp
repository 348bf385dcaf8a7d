/*
 * Checks how a floating panel is placed among the application's other windows. A keeper is
 * attached to the panel; from the window passed to update(), an open sheet and whether the
 * application is active, it settles on a placement and a level. It also reacts to window events
 * without being called, which the sheet and closing tests rely on. Main windows are known through
 * a registry shared by the keepers, and closing the last one closes the panels. Keepers hold a
 * plain pointer, so the tests declare each panel before its keeper.
 */
#include "app/ui/shell/floating_panel_level_keeper.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include <memory>

namespace orvel {
namespace {

using FloatingPanelLevel::Placement;

// A top-level tool window, not yet shown. It counts as a managed panel once a keeper is attached
// to it.
std::unique_ptr<QWidget> makePanel()
{
    auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
    panel->resize(200, 120);
    return panel;
}

// Registered at once but left hidden, so it does not count as a visible main window until the test
// shows it.
std::unique_ptr<QMainWindow> makeMainWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->resize(400, 300);
    FloatingPanelLevel::registerAuxiliary(window.get());
    return window;
}

TEST(FloatingPanelLevelKeeperTest, GathersWindowFactsFromQt)
{
    auto panel = makePanel();
    FloatingPanelLevelKeeper keeper(panel.get(), [] { return false; });
    auto main = makeMainWindow();
    QWidget settings;
    QWidget popup(nullptr, Qt::Popup);
    QDialog sheet(main.get());
    // QDialog::open() would set this modality by itself, but this dialog is never opened, so it is
    // set by hand.
    sheet.setWindowModality(Qt::WindowModal);

    EXPECT_TRUE(FloatingPanelLevel::factsOf(panel.get()).isManagedPanel);
    EXPECT_TRUE(FloatingPanelLevel::factsOf(main.get()).isRegisteredMainWindow);
    EXPECT_TRUE(FloatingPanelLevel::factsOf(&sheet).isSheet);
    EXPECT_EQ(FloatingPanelLevel::kind(FloatingPanelLevel::factsOf(&popup)),
              FloatingPanelLevel::WindowKind::Transient);
    EXPECT_EQ(FloatingPanelLevel::kind(FloatingPanelLevel::factsOf(&settings)),
              FloatingPanelLevel::WindowKind::Ordinary);

    // The panel and the keeper both still exist; invalidate() alone ends the management.
    keeper.invalidate();
    EXPECT_FALSE(FloatingPanelLevel::factsOf(panel.get()).isManagedPanel);
}

TEST(FloatingPanelLevelKeeperTest, PlacesThePanelByTheActiveWindowSheetsAndAppState)
{
    auto main = makeMainWindow();
    main->show();
    auto panel = makePanel();
    bool hidden = false;
    bool active = true;
    // The callback is asked again at each update, so changing the captured variable is enough to
    // steer the next placement.
    FloatingPanelLevelKeeper keeper(panel.get(), [&] { return hidden; });
    // Replaces the real activity check, which would depend on what the desktop does with focus
    // during the test.
    keeper.setAppIsActive([&] { return active; });

    keeper.update(main.get());
    EXPECT_EQ(keeper.lastPlacement(), Placement::Untouched) << "a panel not shown is left alone";

    // Showing the panel also creates its window handle, which the transient parent checks below
    // read.
    panel->show();
    keeper.update(main.get());
    EXPECT_EQ(keeper.lastPlacement(), Placement::Floating);
    EXPECT_EQ(keeper.level(), FloatingPanelLevel::kFloatingLevel);
    EXPECT_EQ(panel->windowHandle()->transientParent(), main->windowHandle());

    QWidget settings;
    settings.show();
    keeper.update(&settings);
    EXPECT_EQ(keeper.lastPlacement(), Placement::BelowKeyWindow);
    EXPECT_EQ(keeper.level(), FloatingPanelLevel::kNormalLevel);
    // Settings is not a main window: the panel drops to the normal level and loses its tie to the
    // main window.
    EXPECT_EQ(panel->windowHandle()->transientParent(), nullptr);

    {
        // The block ends the sheet's life: its destructor takes it off the main window before the
        // next update.
        QDialog sheet(main.get());
        sheet.open();
        keeper.update(main.get());
        EXPECT_EQ(keeper.lastPlacement(), Placement::BelowSheetParent);
    }
    keeper.update(main.get());
    EXPECT_EQ(keeper.lastPlacement(), Placement::Floating) << "the sheet is gone";

    active = false;
    keeper.update(main.get());
    EXPECT_EQ(keeper.lastPlacement(), Placement::BehindWhileInactive);

    // Active again, so that the hidden callback is the one reason left for the panel to stay
    // untouched.
    active = true;
    hidden = true;
    keeper.update(main.get());
    EXPECT_EQ(keeper.lastPlacement(), Placement::Untouched);
    EXPECT_EQ(keeper.level(), FloatingPanelLevel::kNormalLevel) << "untouched keeps the level";
}

TEST(FloatingPanelLevelKeeperTest, ReplacesThePanelWhenASheetOpens)
{
    auto main = makeMainWindow();
    main->show();
    auto panel = makePanel();
    panel->show();
    FloatingPanelLevelKeeper keeper(panel.get(), [] { return false; });
    // Kept at true throughout, so the opening sheet is the one thing that can change the
    // placement.
    keeper.setAppIsActive([] { return true; });
    keeper.update(main.get());
    ASSERT_NE(keeper.lastPlacement(), Placement::BelowSheetParent);

    QDialog sheet(main.get());
    sheet.open(); // no explicit update: the event filter sees the sheet
    EXPECT_EQ(keeper.lastPlacement(), Placement::BelowSheetParent);
    sheet.close();
    // The placement after closing may be settled on a later turn, unlike on opening, where it is
    // checked at once.
    QTest::qWait(1);
    EXPECT_NE(keeper.lastPlacement(), Placement::BelowSheetParent);
}

TEST(FloatingPanelLevelKeeperTest, ClosingTheLastMainWindowClosesEveryPanelInOrder)
{
    auto first = makeMainWindow();
    auto second = makeMainWindow();
    first->show();
    second->show();
    EXPECT_TRUE(FloatingPanelLevel::anyAuxiliaryVisible());

    QStringList closed;
    auto home = makePanel();
    auto pianoRoll = makePanel();
    FloatingPanelLevelKeeper homeKeeper(home.get(), [] { return false; },
                                        FloatingPanelLevelKeeper::Role::Home);
    FloatingPanelLevelKeeper rollKeeper(pianoRoll.get(), [] { return false; },
                                        FloatingPanelLevelKeeper::Role::PianoRoll);
    // The first pair fixes the element type for the second. The signal is connected after show(),
    // since a widget has no window handle before that; the name is copied into the handler, which
    // runs long after this loop.
    for (auto [panel, name] : {std::pair{home.get(), "home"}, {pianoRoll.get(), "pianoRoll"}}) {
        panel->show();
        QObject::connect(panel->windowHandle(), &QWindow::visibleChanged, panel,
                         [&closed, n = QString::fromLatin1(name)](bool v) {
                             if (!v)
                                 closed.append(n);
                         });
    }

    first->close();
    QTest::qWait(1);
    EXPECT_TRUE(home->isVisible()) << "another main window is still open";
    // Closing is enough to leave the registry, as the window object itself still exists here.
    EXPECT_FALSE(FloatingPanelLevel::isRegisteredAuxiliary(first.get()));

    second->close();
    QTest::qWait(1);
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(pianoRoll->isVisible());
    // The piano roll goes first although the home panel was created and shown before it.
    EXPECT_EQ(closed, (QStringList{QStringLiteral("pianoRoll"), QStringLiteral("home")}));
    EXPECT_FALSE(FloatingPanelLevel::anyAuxiliaryVisible());
}

TEST(FloatingPanelLevelKeeperTest, TheRegistryCountsEachWindowOnceAndForgetsDeletedOnes)
{
    auto main = makeMainWindow();
    // makeMainWindow() has registered the window already, so this is the second time.
    FloatingPanelLevel::registerAuxiliary(main.get());
    EXPECT_FALSE(FloatingPanelLevel::anyAuxiliaryVisible()) << "registered but not shown";
    main->show();
    EXPECT_TRUE(FloatingPanelLevel::anyAuxiliaryVisible());
    // Destroyed while shown, without close(). If the second registration had added an entry, one
    // would be left pointing at a deleted window.
    main.reset();
    EXPECT_FALSE(FloatingPanelLevel::anyAuxiliaryVisible());
}

} // namespace
} // namespace orvel
