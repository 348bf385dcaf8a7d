/*
 * Checks MainWindowState against fake web services: which sheet a window puts up, what it holds
 * back while something else is in the way, and when the tutorial overlay comes. The fixture starts
 * from a set-up user, and the tests change the stored flags, the folder or the home panel from
 * there. They drive windows by direct calls, by hub messages that reach every live window, or by
 * changes in the shared services. Deferred steps happen only in drain(), so a check before it and
 * the same check after it are different claims. Windows share the settings and the application
 * state, so what one round leaves behind can change the next.
 */
#include "app/main_window_state.h"

#include "app/app_notification_hub.h"
#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "fake_web_services.h"

namespace orvel {
namespace {

using Sheet = MainWindowState::Sheet;
using Held = MainWindowState::HeldSheet;
using testing::FakeWebServices;

// The id also forms the last digits of the date, so 1 gives "2026-03-01". Ids from 1 to 9 keep
// that form; 10 would give "2026-03-010".
OperatorNotice notice(int64_t id)
{
    return {id, QStringLiteral("2026-03-0%1").arg(id), QStringLiteral("お知らせ %1").arg(id),
            QStringLiteral("本文"), QString()};
}

// Holds the windows of a test together with the services they share. A test states only how it
// differs from the set-up user stored here.
class MainWindowStateTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // The result texts of the update check are compared in Japanese, so the language must not
        // depend on the machine.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        // A set-up user: introduction and tutorial seen, a NEUTRINO folder.
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, true);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, true);
        // The flags are stored first, and state is used only after this call.
        makeState();
        state->editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/N"); });
        // An open home panel holds back updates and the tutorial, so the tests start with it
        // closed and open it where they need it.
        state->setShowHome(false);
    }

    // Each window is owned through a pointer, so a reference returned earlier stays valid when the
    // vector grows. It ends with windows.clear(), after which the window must not be used.
    MainWindowState &window()
    {
        windows.push_back(std::make_unique<MainWindowState>(*state, services));
        return *windows.back();
    }
    // The cast is unchecked: it relies on the window's reporting object being the fake's own
    // Reports. Through it a test decides when a check is answered and with what.
    FakeWebServices::Reports &reports(const MainWindowState &w)
    {
        return static_cast<FakeWebServices::Reports &>(w.reporting());
    }

    // Declared before windows, so the windows are destroyed first, while the services they were
    // built with still exist.
    FakeWebServices services;
    std::vector<std::unique_ptr<MainWindowState>> windows;
};

TEST_F(MainWindowStateTest, FeedbackDuringANoticeIsHeldOnceAndOpensOneTurnAfterIt)
{
    MainWindowState &w = window();
    // The first notice comes up within this call, without drain(); the second has to wait for its
    // turn.
    services.merge({notice(1), notice(2)});
    ASSERT_TRUE(w.isShown(Sheet::Notice));

    AppNotificationHub::shared().showFeedback();
    AppNotificationHub::shared().showFeedback();
    EXPECT_FALSE(w.isShown(Sheet::Feedback));
    // Two requests leave one entry, so the user does not get the same sheet twice.
    EXPECT_EQ(w.heldSheets(), QList<Held>{Held::Feedback});

    w.closeNotice();
    EXPECT_FALSE(w.isShown(Sheet::Notice));
    EXPECT_FALSE(w.isShown(Sheet::Feedback)) << "not before the next turn";
    drain();
    EXPECT_TRUE(w.isShown(Sheet::Feedback));
    // A held sheet goes before the next unread notice when both are waiting for the same free
    // place.
    EXPECT_FALSE(w.isShown(Sheet::Notice)) << "the next notice waits for the feedback sheet";
    EXPECT_TRUE(w.heldSheets().isEmpty());

    // The notices go on only after the feedback sheet is reported as dismissed, and again one turn
    // later.
    w.sheetDismissed(Sheet::Feedback);
    drain();
    ASSERT_TRUE(w.noticeOnScreen());
    EXPECT_EQ(w.noticeOnScreen()->id, 2);
}

// The second case has two obstacles in a row: closing the home panel schedules the tutorial, so
// the update must stay held until tutorialClosed() as well.
TEST_F(MainWindowStateTest, AnAutomaticUpdateWaitsForHomeAndForATutorialThatClosingSchedules)
{
    struct Case {
        const char *name;
        bool tutorialWaits;
    };
    for (const Case &c : {Case{"home alone", false}, Case{"tutorial scheduled by closing", true}}) {
        SCOPED_TRACE(c.name);
        // Set before the check is answered, so the update finds the home panel open and is held.
        state->setShowHome(true);
        MainWindowState &w = window();
        if (c.tutorialWaits) {
            defaults()->setValue(MainWindowState::kHasSeenTutorialKey, false);
            w.windowDidAppear();
            ASSERT_TRUE(w.tutorialWaitsForHome());
        }
        // The check only starts here; its result arrives when the test calls answer().
        w.runLaunchChecks();
        reports(w).answer(true);
        EXPECT_FALSE(w.isShown(Sheet::Update));
        EXPECT_EQ(w.heldSheets(), QList<Held>{Held::Update});

        state->setShowHome(false);
        drain();
        if (c.tutorialWaits) {
            EXPECT_TRUE(w.showTutorial());
            EXPECT_FALSE(w.isShown(Sheet::Update));
            w.tutorialClosed();
            drain();
        }
        EXPECT_TRUE(w.isShown(Sheet::Update));
        // The first round stored the time of its check. Left in place, it would make the second
        // round's check count as done today, and there would be no update to hold.
        defaults()->remove(MainWindowState::kLastUpdateCheckKey);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, true);
    }
}

// An entry in the held list is only a request; whether there is still an update to show is decided
// when its turn comes.
TEST_F(MainWindowStateTest, AHeldUpdateWhoseInformationWentIsDropped)
{
    MainWindowState &w = window();
    services.merge({notice(1)});
    w.runLaunchChecks();
    reports(w).answer(true);
    AppNotificationHub::shared().showFeedback();
    // The notice on screen blocks both, and they queue in the order they came: the update first,
    // then the feedback.
    ASSERT_EQ(w.heldSheets(), (QList<Held>{Held::Update, Held::Feedback}));

    // Withdrawn while still held. The dropped entry must not use up the turn: feedback, next in
    // line, opens in the same drain().
    reports(w).update = false;
    w.closeNotice();
    drain();
    EXPECT_FALSE(w.isShown(Sheet::Update));
    EXPECT_TRUE(w.isShown(Sheet::Feedback));
    EXPECT_TRUE(w.heldSheets().isEmpty());
}

// A held update was never seen by the user. Keeping the time of its check would silence the
// automatic check for a day, so the time is removed and the next launch asks again.
TEST_F(MainWindowStateTest, ClosingOrQuittingWithAnUpdateHeldForgetsTheLastCheck)
{
    for (bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quitting" : "closing");
        state->setShowHome(true);
        MainWindowState &w = window();
        w.runLaunchChecks();
        // The time is stored when the check starts, before its answer, so there is something to
        // forget below.
        ASSERT_TRUE(defaults()->contains(MainWindowState::kLastUpdateCheckKey));
        reports(w).answer(true);
        // The signal is raised by name with a direct call, so its direct receivers have run before
        // the next check and the application does not really quit.
        if (quitting)
            QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                      Qt::DirectConnection);
        else
            w.windowClosed();
        EXPECT_FALSE(defaults()->contains(MainWindowState::kLastUpdateCheckKey));
    }
    // Nothing held: the time stays.
    MainWindowState &w = window();
    // No answer is given to this check, so no update is held when the window closes.
    w.runLaunchChecks();
    w.windowClosed();
    EXPECT_TRUE(defaults()->contains(MainWindowState::kLastUpdateCheckKey));
}

TEST_F(MainWindowStateTest, TheAutomaticUpdateCheckRunsOncePerDay)
{
    // The fixture's clock in seconds, the unit of the stored time. The cases are offsets from it:
    // 86'401 seconds is just over a day and checks again, 3'600 is not.
    const double now = double(clock.toMSecsSinceEpoch()) / 1000.0;
    struct Case {
        const char *name;
        std::optional<QVariant> stored;
        bool checks;
    };
    // A time in the future has a negative age and would block checks until the clock caught up,
    // here for a week. Text that is no number, or an infinite one, gives no usable age. All of
    // these count as no earlier check.
    const Case cases[] = {
        {"nothing stored", std::nullopt, true},
        {"a day and a second ago", now - 86'401, true},
        {"an hour ago", now - 3'600, false},
        {"in the future (clock was wrong)", now + 7 * 86'400, true},
        {"not a number", QStringLiteral("soon"), true},
        {"not finite", QStringLiteral("inf"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            defaults()->setValue(MainWindowState::kLastUpdateCheckKey, *c.stored);
        else
            defaults()->remove(MainWindowState::kLastUpdateCheckKey);
        // The counter runs on through all rounds, so only the difference belongs to this window.
        const int before = services.updateChecks;
        window().runLaunchChecks();
        EXPECT_EQ(services.updateChecks - before, c.checks ? 1 : 0);
        if (c.checks)
            EXPECT_DOUBLE_EQ(defaults()->value(MainWindowState::kLastUpdateCheckKey).toDouble(), now);
    }
}

// A check the user asks for ignores an earlier choice to skip a build, and it must always end in a
// visible result, even when nothing was found or the check failed.
TEST_F(MainWindowStateTest, ARequestedCheckResetsTheSkippedBuildAndGivesBothResultTexts)
{
    struct Case {
        bool failed;
        QString text;
    };
    for (const Case &c :
         {Case{false, QStringLiteral("お使いの版が最新です。")},
          Case{true, QStringLiteral("新しい版があるかを確かめられませんでした。インターネットへの"
                                    "接続を確かめて、もう一度お試しください。")}}) {
        MainWindowState &w = window();
        // Any build number other than 0 serves here; the request must set it back to 0.
        defaults()->setValue(MainWindowState::kSkipBuildKey, 42);
        AppNotificationHub::shared().checkUpdate();
        EXPECT_EQ(defaults()->value(MainWindowState::kSkipBuildKey).toInt(), 0);
        // A requested check does not store the time, so it does not use up the automatic check of
        // the day.
        EXPECT_FALSE(defaults()->contains(MainWindowState::kLastUpdateCheckKey));
        // Other windows answer too; only this one's answer matters here.
        for (auto &other : windows)
            if (other.get() != &w)
                reports(*other).completions.clear();
        // The first argument says whether an update was found, the second whether the check
        // failed. Both outcomes use the same sheet and differ only in the text.
        reports(w).answer(false, c.failed);
        EXPECT_TRUE(w.isShown(Sheet::NoUpdate));
        EXPECT_EQ(w.reporting().lastSendResult(), c.text);
        // Hub messages reach every live window, so this one has to go before the next request.
        windows.clear();
    }
    MainWindowState &w = window();
    AppNotificationHub::shared().checkUpdate();
    reports(w).answer(true);
    EXPECT_TRUE(w.isShown(Sheet::Update));
    EXPECT_FALSE(w.isShown(Sheet::NoUpdate));
}

TEST_F(MainWindowStateTest, PendingCrashReportsFollowTheStoredConsent)
{
    using Consent = WebServices::CrashConsent;
    struct Case {
        const char *name;
        int unsent;
        Consent consent;
        bool sheet;
        int sends, seen;
    };
    // Only an undecided user is asked. With consent, two reports go out in one send; with refusal,
    // nothing is sent and they are marked as seen. Consent without reports does nothing.
    const Case cases[] = {
        {"undecided", 7, Consent::Undecided, true, 0, 0},
        {"allowed", 2, Consent::Allowed, false, 1, 0},
        {"denied", 2, Consent::Denied, false, 0, 1},
        {"no reports", 0, Consent::Allowed, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.unsentCrashes = c.unsent;
        services.consent = c.consent;
        // The services outlive the round, so the counters start again from zero for each case.
        services.sends = services.markedSeen = 0;
        MainWindowState &w = window();
        w.runLaunchChecks();
        // The scan is limited to 5 reports, also in the first case, where 7 are waiting.
        EXPECT_EQ(reports(w).scannedLimit, 5);
        EXPECT_EQ(w.isShown(Sheet::CrashConsent), c.sheet);
        EXPECT_EQ(services.sends, c.sends);
        EXPECT_EQ(services.markedSeen, c.seen);
    }
}

TEST_F(MainWindowStateTest, NoticesGoToOneWindowAtATimeWithTheirRemainingCount)
{
    MainWindowState &first = window();
    MainWindowState &second = window();
    // Set directly instead of through merge(), so the windows learn of the notices only by their
    // launch checks.
    services.unread = {notice(1), notice(2), notice(3)};
    first.runLaunchChecks();
    second.runLaunchChecks();
    ASSERT_TRUE(first.noticeOnScreen());
    EXPECT_EQ(first.noticeOnScreen()->id, 1);
    // Of three unread notices one is on screen, which leaves two; the count does not include the
    // one shown.
    EXPECT_EQ(first.remainingNotices(), 2);
    EXPECT_FALSE(second.noticeOnScreen());

    first.closeNotice();
    Q_EMIT services.noticesRevised(); // the other window asks meanwhile: nothing for it yet
    drain();
    // Either window may get the next notice. What matters is that exactly one does, so the test
    // finds out which and names them by their part.
    ASSERT_TRUE(first.noticeOnScreen() || second.noticeOnScreen());
    MainWindowState &shower = first.noticeOnScreen() ? first : second;
    MainWindowState &other = first.noticeOnScreen() ? second : first;
    EXPECT_EQ(shower.noticeOnScreen()->id, 2);
    EXPECT_EQ(shower.remainingNotices(), 1);
    EXPECT_FALSE(other.noticeOnScreen());

    // A notice left open in a closed window is offered again.
    shower.windowClosed();
    other.showNextNoticeIfPossible();
    ASSERT_TRUE(other.noticeOnScreen());
    EXPECT_EQ(other.noticeOnScreen()->id, 2);
}

// Covers what a window does on its first appearance. A missing introduction comes first, then a
// missing folder, and only with both settled does an unseen tutorial get scheduled or wait for the
// home panel.
TEST_F(MainWindowStateTest, TheFirstRunLeadsThroughIntroductionWelcomeAndTutorial)
{
    struct Case {
        const char *name;
        bool seenIntro, seenTutorial, folder, home;
        Sheet first; // Intro, Welcome, or Notice for "no sheet"
        bool tutorialAfterDrain;
    };
    const Case cases[] = {
        {"new installation", false, false, false, false, Sheet::Intro, false},
        {"introduction seen, no folder", true, false, false, false, Sheet::Welcome, false},
        {"set up, tutorial not seen", true, false, true, false, Sheet::Notice, true},
        {"set up, tutorial not seen, home shown", true, false, true, true, Sheet::Notice, false},
        {"everything seen", true, true, true, false, Sheet::Notice, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, c.seenIntro);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, c.seenTutorial);
        state->editConfig([&](NEUTRINOConfig &cfg) {
            cfg.neutrinoDirectory = c.folder ? QStringLiteral("/opt/N") : QString();
        });
        state->setShowHome(c.home);
        MainWindowState &w = window();
        w.windowDidAppear();
        w.windowDidAppear(); // once in the life of the window
        EXPECT_EQ(w.isShown(Sheet::Intro), c.first == Sheet::Intro);
        EXPECT_EQ(w.isShown(Sheet::Welcome), c.first == Sheet::Welcome);
        // True only in the fourth case: the tutorial is due, but the home panel is in front of it.
        EXPECT_EQ(w.tutorialWaitsForHome(), c.home && !c.seenTutorial);
        drain();
        EXPECT_EQ(w.showTutorial(), c.tutorialAfterDrain);
        // Closing the home panel does not show the overlay at once; it starts the schedule, and
        // drain() lets that run out.
        if (c.home && !c.seenTutorial) {
            state->setShowHome(false);
            EXPECT_TRUE(w.tutorialPending());
            drain();
            EXPECT_TRUE(w.showTutorial()) << "after the home panel closed";
        }
        // A window left alive would react to the home panel changes of the next round.
        windows.clear();
    }

    // Qt converts most non-empty text to true, so a plain toBool() would take this for a seen
    // introduction and skip it.
    defaults()->setValue(MainWindowState::kHasSeenIntroKey, QStringLiteral("banana"));
    MainWindowState &w = window();
    w.windowDidAppear();
    EXPECT_TRUE(w.isShown(Sheet::Intro)) << "an unreadable flag counts as not stored";
}

TEST_F(MainWindowStateTest, IntroductionThenWelcomeThenTutorial)
{
    defaults()->setValue(MainWindowState::kHasSeenIntroKey, false);
    defaults()->setValue(MainWindowState::kHasSeenTutorialKey, false);
    state->editConfig([](NEUTRINOConfig &cfg) { cfg.neutrinoDirectory.clear(); });
    MainWindowState &w = window();
    w.windowDidAppear();
    // Stores the flag and, as no folder is set, puts up the welcome sheet within the same call.
    w.introFinished();
    EXPECT_TRUE(defaults()->value(MainWindowState::kHasSeenIntroKey).toBool());
    EXPECT_FALSE(w.isShown(Sheet::Intro));
    EXPECT_TRUE(w.isShown(Sheet::Welcome));
    // The tutorial follows even though the folder is still not set; the welcome sheet is not
    // repeated.
    w.welcomeFinished();
    EXPECT_TRUE(w.tutorialPending());
    drain();
    EXPECT_TRUE(w.showTutorial());
    w.tutorialClosed();
    EXPECT_TRUE(defaults()->value(MainWindowState::kHasSeenTutorialKey).toBool());

    // A second window while the first shows the introduction shows it too.
    defaults()->setValue(MainWindowState::kHasSeenIntroKey, false);
    MainWindowState &a = window();
    MainWindowState &b = window();
    // Showing the introduction does not mark it as seen; otherwise the second window would skip
    // it.
    a.windowDidAppear();
    b.windowDidAppear();
    EXPECT_TRUE(a.isShown(Sheet::Intro));
    EXPECT_TRUE(b.isShown(Sheet::Intro));
}

// Closing a sheet by its window must count as finishing it, or the first run would stop halfway
// and a notice would come back.
TEST_F(MainWindowStateTest, ASheetClosedByItsWindowFinishesItsStep)
{
    // The introduction's window closed: as "はじめる", then the welcome sheet;
    // the welcome sheet's window closed: as "あとで", then the tutorial.
    defaults()->setValue(MainWindowState::kHasSeenIntroKey, false);
    defaults()->setValue(MainWindowState::kHasSeenTutorialKey, false);
    state->editConfig([](NEUTRINOConfig &cfg) { cfg.neutrinoDirectory.clear(); });
    MainWindowState &w = window();
    w.windowDidAppear();
    ASSERT_TRUE(w.isShown(Sheet::Intro));
    w.sheetClosedByUser(Sheet::Intro);
    EXPECT_TRUE(defaults()->value(MainWindowState::kHasSeenIntroKey).toBool());
    EXPECT_FALSE(w.isShown(Sheet::Intro));
    ASSERT_TRUE(w.isShown(Sheet::Welcome));
    w.sheetClosedByUser(Sheet::Welcome);
    EXPECT_FALSE(w.isShown(Sheet::Welcome));
    EXPECT_TRUE(state->config().neutrinoDirectory.isEmpty()) << "nothing stored";
    EXPECT_TRUE(w.tutorialPending());
    drain();
    EXPECT_TRUE(w.showTutorial());
    // The overlay is closed and its turn run out first, so the first notice below can come up at
    // once.
    w.tutorialClosed();
    drain();

    // The notice's window closed: read, so the next one comes, not it again.
    services.merge({notice(1), notice(2)});
    ASSERT_TRUE(w.noticeOnScreen());
    EXPECT_EQ(w.noticeOnScreen()->id, 1);
    w.sheetClosedByUser(Sheet::Notice);
    drain();
    ASSERT_TRUE(w.noticeOnScreen());
    EXPECT_EQ(w.noticeOnScreen()->id, 2);

    // Any other sheet is only dismissed; a sheet no longer up is left alone.
    w.sheetClosedByUser(Sheet::Notice);
    drain();
    // Puts the sheet up directly, without going through the hub.
    w.present(Held::Feedback);
    w.sheetClosedByUser(Sheet::Feedback);
    EXPECT_FALSE(w.isShown(Sheet::Feedback));
    // The introduction is not up now. Finishing it anyway would lead to the welcome sheet, since
    // the folder is still empty, and that is what the next check rules out.
    w.sheetClosedByUser(Sheet::Intro);
    EXPECT_FALSE(w.isShown(Sheet::Welcome));
}

// Each interruption must stop a tutorial that is scheduled but not yet shown. Only the home panel
// postpones it; the other two give it up.
TEST_F(MainWindowStateTest, TheTutorialTimerIsCancelledByClosingIntroductionAndHome)
{
    struct Case {
        const char *name;
        std::function<void(MainWindowState &)> interrupt;
        bool waitsForHome;
    };
    const Case cases[] = {
        {"closed", [](MainWindowState &w) { w.tutorialClosed(); }, false},
        {"introduction asked for", [](MainWindowState &w) { w.showIntroOnRequest(); }, false},
        {"home panel opened", [this](MainWindowState &) { state->setShowHome(true); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state->setShowHome(false);
        MainWindowState &w = window();
        // Scheduled twice on purpose: the interruption must leave no second timer behind that
        // could still fire.
        w.scheduleTutorial(MainWindowState::kTutorialDelayMs);
        w.scheduleTutorial(MainWindowState::kTutorialDelayMs);
        c.interrupt(w);
        EXPECT_FALSE(w.tutorialPending());
        // Lets any timer that survived fire, so the next check covers more than the pending flag.
        drain();
        EXPECT_FALSE(w.showTutorial());
        EXPECT_EQ(w.tutorialWaitsForHome(), c.waitsForHome);
        // The next round closes the home panel, and a window still waiting for that would schedule
        // its tutorial.
        windows.clear();
    }

    // Two schedules in a row show the overlay once.
    state->setShowHome(false);
    MainWindowState &w = window();
    int shows = 0;
    // Adds 1 when the overlay appears and 0 when it goes, so only appearances are counted.
    QObject::connect(&w, &MainWindowState::tutorialChanged, [&](bool on) { shows += on; });
    w.scheduleTutorial(500);
    w.scheduleTutorial(500);
    drain();
    EXPECT_EQ(shows, 1);
    w.tutorialClosed();
    drain();
    EXPECT_FALSE(w.showTutorial()) << "a closed tutorial does not come back";
}

// Asked for from the menu, the tutorial comes although it is stored as seen, and it closes the
// home panel instead of waiting for it.
TEST_F(MainWindowStateTest, TheHelpMenuTutorialClosesHomeAndTheOverlayWaitsWhileHomeShows)
{
    state->setShowHome(true);
    MainWindowState &w = window();
    AppNotificationHub::shared().showTutorial();
    EXPECT_FALSE(state->showHome());
    EXPECT_TRUE(w.tutorialPending());
    drain();
    EXPECT_TRUE(w.showTutorial());

    // Opening the home panel over a running tutorial hides the overlay but does not finish it; it
    // goes back to waiting.
    state->setShowHome(true);
    EXPECT_FALSE(w.showTutorial());
    EXPECT_TRUE(w.tutorialWaitsForHome());
    state->setShowHome(false);
    drain();
    EXPECT_TRUE(w.showTutorial()) << "back after the home panel closed";
}

// The hub's messages name no window, so every open one acts on them.
TEST_F(MainWindowStateTest, EveryWindowAnswersTheMenusMessages)
{
    MainWindowState &a = window();
    MainWindowState &b = window();
    AppNotificationHub::shared().showFeedback();
    EXPECT_TRUE(a.isShown(Sheet::Feedback));
    EXPECT_TRUE(b.isShown(Sheet::Feedback));

    // The feedback sheets have not been dismissed here. Unlike feedback behind a notice, a
    // requested introduction is not held back by them.
    AppNotificationHub::shared().showIntro();
    EXPECT_TRUE(a.isShown(Sheet::Intro));
    EXPECT_TRUE(b.isShown(Sheet::Intro));
}

} // namespace
} // namespace orvel
