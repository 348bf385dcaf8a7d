// The first run through a main window with the real introduction and
// welcome sheets: however the user leaves a sheet, the flow goes on.
#include "app/app_state_fixture.h"
#include "app/main_window_state.h"
#include "app/web_services/null_web_services.h"
#include "app/ui/main_window/main_window.h"
#include "base/app_language.h"
#include "help/ui/orvel_intro_view.h"
#include "help/ui/welcome_view.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace orvel {
namespace {

using Sheet = MainWindowState::Sheet;

// Runs a real main window on a state where neither the introduction nor the tutorial has been
// seen, so the flow starts at its first sheet.
class FirstRunSheetsTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // The welcome sheet looks for NEUTRINO in the home folder.
        m_home = qgetenv("HOME");
        // HOME points into the scratch folder, so a NEUTRINO folder on the developer's machine
        // cannot change which sheet comes next. TearDown puts the old value back.
        qputenv("HOME", scratch(QStringLiteral("home")).toUtf8());
        QDir().mkpath(scratch(QStringLiteral("home")));
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        // Both flags are written before makeState, so that the state is created with the first run
        // still ahead.
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, false);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, false);
        makeState();
        state->setShowHome(false);
    }
    void TearDown() override { qputenv("HOME", m_home); }

    std::unique_ptr<MainWindow> window()
    {
        MainWindowParts parts;
        // Each finishing callback reports to the window's own state, which moves the flow on.
        // Sheets other than these two get no widget, and the tests read what follows from
        // windowState().
        parts.sheet = [this](MainWindowState &w, Sheet sheet) -> QWidget * {
            if (sheet == Sheet::Intro)
                return makeIntroView([&w] { w.introFinished(); });
            if (sheet == Sheet::Welcome)
                return makeWelcomeView(*state, [&w] { w.welcomeFinished(); });
            return nullptr;
        };
        auto w = std::make_unique<MainWindow>(*state, services, MenuCommands{}, std::move(parts));
        w->show();
        // Lets the pending events run, so that a test can ask for the first sheet as soon as it
        // has the window.
        QCoreApplication::processEvents();
        return w;
    }

    // Kept in the fixture so that it outlives the window, which is a local of each test.
    NullWebServices services;

  private:
    QByteArray m_home;
};

// Leaves both sheets without using their buttons. Escape must store the introduction as seen and
// bring up the welcome sheet, and closing that one must leave the folder unset and still lead to
// the tutorial.
TEST_F(FirstRunSheetsTest, EscapeOnTheIntroductionStartsAndTheWelcomesCloseButtonIsLater)
{
    auto w = window();
    QDialog *intro = w->sheetDialog(Sheet::Intro);
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(intro->findChild<OrvelIntroView *>(), nullptr);
    QTest::keyClick(intro, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(defaults()->value(MainWindowState::kHasSeenIntroKey).toBool());
    EXPECT_EQ(w->sheetDialog(Sheet::Intro), nullptr);

    QDialog *welcome = w->sheetDialog(Sheet::Welcome);
    ASSERT_NE(welcome, nullptr) << "no NEUTRINO folder yet: the set-up comes next";
    ASSERT_NE(welcome->findChild<WelcomeView *>(), nullptr);
    welcome->close(); // the window's close button
    QCoreApplication::processEvents();
    EXPECT_EQ(w->sheetDialog(Sheet::Welcome), nullptr);
    EXPECT_TRUE(state->config().neutrinoDirectory.isEmpty());
    EXPECT_TRUE(w->windowState()->tutorialPending()) << "the tutorial follows, as after あとで";
}

TEST_F(FirstRunSheetsTest, TheIntroductionsCloseButtonCountsAsStartingToo)
{
    // The folder is set before the window opens, so the flow finds it when the introduction ends
    // and goes past the welcome sheet to the tutorial.
    state->editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/N"); });
    auto w = window();
    QDialog *intro = w->sheetDialog(Sheet::Intro);
    ASSERT_NE(intro, nullptr);
    intro->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(defaults()->value(MainWindowState::kHasSeenIntroKey).toBool());
    EXPECT_EQ(w->sheetDialog(Sheet::Welcome), nullptr) << "a folder is set up";
    EXPECT_TRUE(w->windowState()->tutorialPending());
}

} // namespace
} // namespace orvel
