/*
 * Decides what one main window shows around its editor and announces it through sheetChanged and
 * tutorialChanged. setShown() changes a sheet's flag, and lowering a sheet schedules a follow-up,
 * which presents a held sheet or else asks the web services for the next notice. The first run
 * goes from windowDidAppear() through introFinished() and welcomeFinished() to tutorialDecision(),
 * skipping what stored flags and the configuration show to be done. Changes of the home panel
 * arrive from AppState and put the tutorial off until the panel closes.
 */
#include "app/main_window_state.h"

#include "app/app_notification_hub.h"
#include "app/app_state.h"
#include "base/app_language.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <cmath>

namespace orvel {

MainWindowState::MainWindowState(AppState &state, WebServices &services, QObject *parent)
    : QObject(parent), m_state(state), m_services(services),
      m_reporting(services.makeReporting()), m_noticeWindow(QUuid::createUuid())
{
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::showHome)
            homeVisibilityChanged(m_state.showHome());
    });
    connect(&m_services, &WebServices::noticesRevised, this,
            &MainWindowState::showNextNoticeIfPossible);
    // Every open main window answers the menus.
    AppNotificationHub &hub = AppNotificationHub::shared();
    // Goes straight to present(), so a sheet the user asked for comes up over the home panel too;
    // only a notice on screen holds it back.
    connect(&hub, &AppNotificationHub::showFeedback, this,
            [this] { present(HeldSheet::Feedback); });
    connect(&hub, &AppNotificationHub::checkUpdate, this,
            &MainWindowState::checkForUpdateOnRequest);
    connect(&hub, &AppNotificationHub::showTutorial, this,
            &MainWindowState::showTutorialOnRequest);
    connect(&hub, &AppNotificationHub::showIntro, this, &MainWindowState::showIntroOnRequest);
    // Covers a quit with the window still open. windowClosed() makes the same call, and running it
    // twice does no harm, since removing an absent key changes nothing.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this,
                &MainWindowState::forgetUpdateCheckIfUnshown);
}

MainWindowState::~MainWindowState() = default;

void MainWindowState::later(int milliseconds, std::function<void()> work)
{
    // The work passed in captures a bare `this`, so it may run only while this object lives; the
    // guarded pointer drops it otherwise.
    m_state.environment().schedule(milliseconds, [self = QPointer<MainWindowState>(this),
                                                  work = std::move(work)] {
        if (self)
            work();
    });
}

bool MainWindowState::flag(const char *key) const
{
    // A stored value that is not a Boolean counts as not stored.
    const QVariant stored = m_state.environment().defaults->value(QLatin1String(key));
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // An INI-backed QSettings gives a stored Boolean back as text, so "true" has to be accepted
    // here. A number 1 passes as well; an absent key gives empty text and reads as false.
    const QString text = stored.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

bool MainWindowState::isShown(Sheet sheet) const
{
    switch (sheet) {
    case Sheet::Intro:
        return m_showIntro;
    case Sheet::Notice:
        return m_noticeOnScreen.has_value();
    case Sheet::CrashConsent:
        return m_showCrashConsent;
    case Sheet::Update:
        return m_showUpdate;
    case Sheet::Feedback:
        return m_showFeedback;
    case Sheet::Welcome:
        return m_showWelcome;
    case Sheet::NoUpdate:
        return m_showNoUpdate;
    }
    return false;
}

void MainWindowState::setShown(Sheet sheet, bool shown)
{
    // Stays null for the notice, which has no flag of its own: its optional value is both the
    // content and the shown state.
    bool *slot = nullptr;
    switch (sheet) {
    case Sheet::Intro:
        slot = &m_showIntro;
        break;
    case Sheet::Notice:
        // The notice sheet follows noticeOnScreen; it can only be lowered here.
        if (shown || !m_noticeOnScreen)
            return;
        m_noticeOnScreen.reset();
        break;
    case Sheet::CrashConsent:
        slot = &m_showCrashConsent;
        break;
    case Sheet::Update:
        slot = &m_showUpdate;
        break;
    case Sheet::Feedback:
        slot = &m_showFeedback;
        break;
    case Sheet::Welcome:
        slot = &m_showWelcome;
        break;
    case Sheet::NoUpdate:
        slot = &m_showNoUpdate;
        break;
    }
    if (slot) {
        // An unchanged flag sends no signal and schedules no follow-up, so lowering a sheet that
        // is already down is harmless.
        if (*slot == shown)
            return;
        *slot = shown;
    }
    Q_EMIT sheetChanged(sheet, shown);
    // Whatever took a sheet down, what waited for it comes next.
    if (!shown)
        scheduleFollowUp();
}

void MainWindowState::sheetDismissed(Sheet sheet)
{
    setShown(sheet, false);
}

// Each test also asks whether the sheet is still up. A window that reports its closing after the
// sheet was lowered falls through to sheetDismissed(), which then does nothing, so the first-run
// steps do not run twice.
void MainWindowState::sheetClosedByUser(Sheet sheet)
{
    // A sheet closed by its window must not leave the first run half done,
    // nor bring a notice back for ever.
    if (sheet == Sheet::Intro && m_showIntro)
        introFinished();
    else if (sheet == Sheet::Welcome && m_showWelcome)
        welcomeFinished();
    else if (sheet == Sheet::Notice && m_noticeOnScreen)
        closeNotice();
    else
        sheetDismissed(sheet);
}

bool MainWindowState::isPresentingSomething() const
{
    // A tutorial that is only scheduled or waiting counts too, which keeps sheets and notices from
    // slipping in during its delay. The notice is left out, so callers that care test
    // m_noticeOnScreen themselves.
    return m_showIntro || m_showWelcome || m_showCrashConsent || m_showUpdate || m_showFeedback ||
           m_showNoUpdate || m_showTutorial || m_tutorialPending || m_tutorialWaitsForHome ||
           m_state.showHome();
}

// --- The held-sheet queue ---------------------------------------------------------

void MainWindowState::present(HeldSheet kind)
{
    if (m_noticeOnScreen) {
        // A kind waits once at most and keeps its first place in the queue.
        if (!m_heldSheets.contains(kind))
            m_heldSheets.append(kind);
        return;
    }
    // Showing the sheet now also answers an earlier request still in the queue; left there, it
    // would bring the same sheet up again.
    m_heldSheets.removeAll(kind);
    switch (kind) {
    case HeldSheet::Update:
        setShown(Sheet::Update, true);
        break;
    case HeldSheet::Feedback:
        setShown(Sheet::Feedback, true);
        break;
    case HeldSheet::NoUpdate:
        setShown(Sheet::NoUpdate, true);
        break;
    }
}

void MainWindowState::requestSheet(HeldSheet kind)
{
    if (m_state.showHome()) {
        if (!m_heldSheets.contains(kind))
            m_heldSheets.append(kind);
        return;
    }
    present(kind);
}

bool MainWindowState::presentNextHeldSheet()
{
    // The notice has to be tested before anything is taken out, because present() would only put
    // the kind back, at the end of the queue.
    if (m_noticeOnScreen || isPresentingSomething())
        return false;
    while (!m_heldSheets.isEmpty()) {
        const HeldSheet kind = m_heldSheets.takeFirst();
        // An update whose information went meanwhile has nothing to show.
        if (kind == HeldSheet::Update && !m_reporting->hasUpdate())
            continue;
        // One sheet per call: the rest wait until this one is lowered and setShown() schedules the
        // next follow-up.
        present(kind);
        return true;
    }
    return false;
}

void MainWindowState::scheduleFollowUp()
{
    // The delay of 0 lets the caller finish first. introFinished() lowers the introduction and may
    // raise the welcome sheet right after; a follow-up run between the two would find nothing up
    // and put a held sheet or a notice there.
    later(0, [this] {
        if (!presentNextHeldSheet())
            showNextNoticeIfPossible();
    });
}

// --- Coming on screen, closing, quitting -------------------------------------------

void MainWindowState::windowDidAppear()
{
    if (m_hasCheckedWelcome)
        return;
    // Set before any sheet is chosen, so coming on screen again never restarts the first run, even
    // one still under way.
    m_hasCheckedWelcome = true;
    if (!flag(kHasSeenIntroKey)) {
        setShown(Sheet::Intro, true);
        return;
    }
    if (welcomeNeeded()) {
        setShown(Sheet::Welcome, true);
        return;
    }
    tutorialDecision();
}

void MainWindowState::runLaunchChecks()
{
    m_reporting->scanCrashReports(kCrashReportLimit);
    if (m_reporting->hasPendingCrashes()) {
        switch (m_reporting->storedConsent()) {
        case WebServices::CrashConsent::Undecided:
            // Raised before showNextNoticeIfPossible() at the end of this method, which then finds
            // a sheet up and leaves the notice for the follow-up.
            setShown(Sheet::CrashConsent, true);
            break;
        case WebServices::CrashConsent::Allowed:
            m_reporting->sendCrashReports();
            break;
        case WebServices::CrashConsent::Denied:
            m_reporting->markPendingCrashesSeen();
            break;
        }
    }

    QSettings &defaults = *m_state.environment().defaults;
    bool readable = false;
    double lastCheck = defaults.value(QLatin1String(kLastUpdateCheckKey)).toDouble(&readable);
    // Text such as "nan" can convert to a double, and both comparisons below are false for NaN, so
    // the check would never come due. 0 makes it due at once.
    if (!readable || !std::isfinite(lastCheck))
        lastCheck = 0;
    const auto secondsNow = [this] {
        return double(m_state.environment().now().toMSecsSinceEpoch()) / 1000.0;
    };
    // In seconds, like the stored value. With 1,000,000 stored, a start at 1,086,400 is exactly
    // the interval later and not yet due, one at 1,086,401 is due, and one at 900,000 is due
    // because the stored time lies ahead.
    const double now = secondsNow();
    // A time stored while the clock ran ahead would stop the checks until
    // that date; it counts as due.
    if (now - lastCheck > kUpdateCheckIntervalSeconds || lastCheck > now) {
        // Stored before the answer comes, so a check that fails also counts and the next automatic
        // one waits out the interval.
        defaults.setValue(QLatin1String(kLastUpdateCheckKey), secondsNow());
        m_reporting->checkForUpdate([self = QPointer<MainWindowState>(this)](bool found) {
            if (self)
                self->automaticUpdateCheckFinished(found);
        });
    }

    m_services.fetchNoticesOnce();
    showNextNoticeIfPossible();
}

void MainWindowState::windowClosed()
{
    forgetUpdateCheckIfUnshown();
    cancelTutorialTimer();
    m_services.windowClosed(m_noticeWindow);
}

// present() takes a kind out of the queue as it shows it, so an Update still in there was found
// but not shown. Without the key, runLaunchChecks() reads the last check as 0 and finds it due.
void MainWindowState::forgetUpdateCheckIfUnshown()
{
    // The next start checks again for the update this window never showed.
    if (m_heldSheets.contains(HeldSheet::Update))
        m_state.environment().defaults->remove(QLatin1String(kLastUpdateCheckKey));
}

// --- Updates and notices ------------------------------------------------------------

void MainWindowState::automaticUpdateCheckFinished(bool updateFound)
{
    // Held while the home panel is shown, since nobody asked for this check; finding nothing, or
    // failing, passes without a sheet.
    if (updateFound)
        requestSheet(HeldSheet::Update);
}

void MainWindowState::checkForUpdateOnRequest()
{
    m_state.environment().defaults->setValue(QLatin1String(kSkipBuildKey), 0);
    m_reporting->checkForUpdate([self = QPointer<MainWindowState>(this)](bool found) {
        if (self)
            self->requestedUpdateCheckFinished(found);
    });
}

void MainWindowState::requestedUpdateCheckFinished(bool updateFound)
{
    if (updateFound) {
        present(HeldSheet::Update);
        return;
    }
    // An update sheet from an earlier check may still be up. Its lowering schedules a follow-up,
    // which by then finds the result sheet raised below, or the notice that holds it back, and
    // does nothing.
    setShown(Sheet::Update, false);
    const AppLanguage &lang = AppLanguage::shared();
    // The text is set before present(), whose signal may make the window read it at once.
    m_reporting->setLastSendResult(
        m_reporting->updateCheckFailed()
            ? lang.localized(QStringLiteral("新しい版があるかを確かめられませんでした。インターネット"
                                            "への接続を確かめて、もう一度お試しください。"))
            : lang.localized(QStringLiteral("お使いの版が最新です。")));
    present(HeldSheet::NoUpdate);
}

void MainWindowState::showNextNoticeIfPossible()
{
    if (m_noticeOnScreen || isPresentingSomething())
        return;
    if (std::optional<OperatorNotice> notice = m_services.nextNotice(m_noticeWindow)) {
        // Filled before the signal goes out, so a receiver already finds the notice in
        // noticeOnScreen().
        m_noticeOnScreen = std::move(notice);
        Q_EMIT sheetChanged(Sheet::Notice, true);
    }
}

void MainWindowState::closeNotice()
{
    // Marked before the sheet is lowered, so the follow-up asks for the next notice with this one
    // already marked.
    m_services.markSeen(m_noticeWindow);
    setShown(Sheet::Notice, false);
}

// --- First run and tutorial -----------------------------------------------------------

bool MainWindowState::welcomeNeeded() const
{
    // Worked out afresh on each call. welcomeFinished() does not ask again, so putting the set-up
    // off still leads on to the tutorial, and the next start shows the welcome sheet once more.
    return (m_state.hasBundledNeutrino() && !m_state.bundledSetupDone()) ||
           m_state.config().neutrinoDirectory.isEmpty();
}

void MainWindowState::tutorialDecision()
{
    if (flag(kHasSeenTutorialKey))
        return;
    if (m_state.showHome()) {
        m_tutorialWaitsForHome = true;
        return;
    }
    scheduleTutorial(kTutorialDelayMs);
}

void MainWindowState::introFinished()
{
    m_state.environment().defaults->setValue(QLatin1String(kHasSeenIntroKey), true);
    setShown(Sheet::Intro, false);
    if (welcomeNeeded()) {
        setShown(Sheet::Welcome, true);
        return;
    }
    tutorialDecision();
}

void MainWindowState::welcomeFinished()
{
    setShown(Sheet::Welcome, false);
    tutorialDecision();
}

void MainWindowState::scheduleTutorial(int delayMs)
{
    // A new start replaces one still waiting, so the overlay comes once.
    m_tutorialPending = true;
    // Starts already scheduled cannot be withdrawn, so each carries its number. If the first gets
    // 1 and a second follows within the delay with 2, the first finds 1 against 2 and returns, and
    // only the second shows the overlay.
    const int timer = ++m_tutorialTimer;
    later(delayMs, [this, timer] {
        if (timer != m_tutorialTimer)
            return;
        m_tutorialPending = false;
        setShowTutorial(true);
    });
}

void MainWindowState::cancelTutorialTimer()
{
    // No scheduled start carries the new number, so those still waiting become stale.
    ++m_tutorialTimer;
    m_tutorialPending = false;
}

void MainWindowState::setShowTutorial(bool shown)
{
    if (m_showTutorial == shown)
        return;
    // Never over the home panel: it waits for the panel to close.
    if (shown && m_state.showHome()) {
        m_tutorialWaitsForHome = true;
        return;
    }
    m_showTutorial = shown;
    Q_EMIT tutorialChanged(shown);
    if (!shown)
        scheduleFollowUp();
}

void MainWindowState::tutorialClosed()
{
    // The flag is written only here, when the tutorial was really closed; the other ways of
    // lowering it leave it to come again.
    m_state.environment().defaults->setValue(QLatin1String(kHasSeenTutorialKey), true);
    cancelTutorialTimer();
    setShowTutorial(false);
}

void MainWindowState::tutorialUnavailable()
{
    cancelTutorialTimer();
    setShowTutorial(false);
}

void MainWindowState::showTutorialOnRequest()
{
    // Cleared before the panel is hidden, or homeVisibilityChanged() could start the tutorial with
    // its own delay. With the panel already hidden, a flag left set would keep
    // isPresentingSomething() true.
    m_tutorialWaitsForHome = false;
    m_state.setShowHome(false);
    scheduleTutorial(kRequestedTutorialDelayMs);
}

void MainWindowState::showIntroOnRequest()
{
    // Clears the way for the introduction. The follow-ups these lowerings schedule find it up and
    // do nothing, and introFinished() then goes through the welcome and tutorial checks again.
    cancelTutorialTimer();
    setShown(Sheet::Welcome, false);
    setShowTutorial(false);
    setShown(Sheet::Intro, true);
}

void MainWindowState::homeVisibilityChanged(bool shown)
{
    if (m_followHome)
        m_followHome(shown);
    if (shown) {
        // A tutorial on screen or about to start waits for the panel.
        if (m_tutorialPending) {
            cancelTutorialTimer();
            m_tutorialWaitsForHome = true;
        }
        if (m_showTutorial) {
            m_tutorialWaitsForHome = true;
            // Lowered without tutorialClosed(), which would store it as seen; the follow-up this
            // schedules yields to the open panel.
            setShowTutorial(false);
        }
        return;
    }
    if (m_tutorialWaitsForHome) {
        m_tutorialWaitsForHome = false;
        scheduleTutorial(kTutorialDelayMs);
    }
    // If a tutorial was just scheduled, its pending flag makes this follow-up yield, and held
    // sheets come once the tutorial is lowered.
    scheduleFollowUp();
}

} // namespace orvel
