/*
 * Keeps floating panels above the main window or lowers them beneath another one as windows are
 * activated, shown, hidden or closed, and closes them when the main windows are gone. One
 * application-wide event filter sees those events and updates the live keepers; each gathers
 * facts, asks placement() for a verdict and applies it. Main windows and keepers are held in two
 * shared lists of QPointers, which are pruned before entries are dereferenced. The filter is
 * installed on first use, so the QApplication must exist before a window is registered or a keeper
 * is made.
 */
#include "app/ui/shell/floating_panel_level_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace orvel {

namespace {

// Entries stand in the order of registration, which mainWindowForTransience relies on when it
// reads the list backwards.
QList<QPointer<QWidget>> &auxiliaryWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

QList<QPointer<FloatingPanelLevelKeeper>> &liveKeepers()
{
    static QList<QPointer<FloatingPanelLevelKeeper>> keepers;
    return keepers;
}

// Changes both lists in place, so it must not be called from inside a loop over either of them.
void prune()
{
    auxiliaryWindows().removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    liveKeepers().removeIf([](const QPointer<FloatingPanelLevelKeeper> &k) {
        return k.isNull() || !k->isValid();
    });
}

// The test for a parent matters to the callers, which go on to use parentWidget()->window()
// without a check of their own.
bool isSheetWindow(const QWidget *w)
{
    return w->isWindow() && w->windowModality() == Qt::WindowModal && w->parentWidget();
}

// Raises a window, then the sheets on it: a sheet belongs above its window,
// and a window manager still busy with an earlier request may leave it
// below when only the window is raised.
void raiseWithItsSheets(QWidget *window)
{
    window->raise();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && isSheetWindow(w) && w->parentWidget()->window() == window)
            w->raise();
    }
}

bool visibleOrMinimised(const QWidget *w)
{
    return w->isVisible() || w->isMinimized();
}

void closePanelsAfterLastMainWindow()
{
    QList<FloatingPanelLevelKeeper *> keepers = FloatingPanelLevelKeeper::keepers();
    // The numeric order of the roles fixes the order of closing, and the stable sort leaves
    // keepers of the same role in the order they were made.
    std::stable_sort(keepers.begin(), keepers.end(),
                     [](FloatingPanelLevelKeeper *a, FloatingPanelLevelKeeper *b) {
                         return int(a->role()) < int(b->role());
                     });
    // Closing one panel can run code that destroys another panel or a keeper. The panels are
    // therefore collected first as QPointers, and the keepers are not touched again.
    QList<QPointer<QWidget>> panels;
    for (FloatingPanelLevelKeeper *k : keepers)
        panels.append(k->panel());
    // Closed one by one, as a user would: each owner's close handling runs.
    for (const QPointer<QWidget> &panel : panels) {
        if (panel)
            panel->close();
    }
}

void mainWindowClosing(QWidget *window)
{
    // The close may still be refused (unsaved changes), so judge once it
    // has gone through.
    QTimer::singleShot(0, qApp, [closing = QPointer<QWidget>(window), raw = window] {
        if (closing && closing->isVisible())
            return;
        QList<FloatingPanelLevel::OtherMainWindow> others;
        auxiliaryWindows().removeIf([raw](const QPointer<QWidget> &w) { return w.data() == raw; });
        prune();
        for (const QPointer<QWidget> &w : auxiliaryWindows())
            others.append({w->isVisible(), w->isMinimized()});
        if (FloatingPanelLevel::closesFloatingPanels(others))
            closePanelsAfterLastMainWindow();
    });
}

} // namespace

// One application event filter for the registry and every keeper.
class FloatingPanelEventWatcher : public QObject {
  public:
    // The watcher is created once and not deleted, so the filter stays in place for the
    // application's lifetime. A change of the application's state passes no key window, which
    // makes each keeper look up the active one.
    static FloatingPanelEventWatcher &shared()
    {
        static auto *watcher = [] {
            auto *w = new FloatingPanelEventWatcher;
            qApp->installEventFilter(w);
            QObject::connect(qApp, &QGuiApplication::applicationStateChanged, w,
                             [] { updateAll(nullptr, false); });
            return w;
        }();
        return *watcher;
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees every event of the application's main thread, so the plain type test
        // comes before the cast.
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate &&
            type != QEvent::Show && type != QEvent::Hide && type != QEvent::Close)
            return false;
        // Native QWindow objects and child widgets receive these events too; only top-level
        // widgets matter here.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (type == QEvent::Close && FloatingPanelLevel::isRegisteredAuxiliary(widget))
            mainWindowClosing(widget);
        switch (type) {
        case QEvent::WindowActivate:
            // The activated window is passed along, so the update does not depend on what
            // activeWindow() reports during the event.
            updateAll(widget, false, widget);
            break;
        case QEvent::Show:
            updateAll(nullptr, false, widget);
            break;
        // Deactivate, hide and close arrive in the middle of a change: at a close event the window
        // is still visible, and after a deactivation the next window may not be active yet. The
        // update waits for the next turn of the event loop.
        default:
            updateAll(nullptr, true, widget);
            break;
        }
        // False lets the event go on to its receiver; the watcher only observes.
        return false;
    }

  private:
    static void updateAll(QWidget *keyWindow, bool later, QWidget *about = nullptr)
    {
        for (FloatingPanelLevelKeeper *k : FloatingPanelLevelKeeper::keepers()) {
            // A panel's own close is its owner's business.
            if (about && about == k->panel() && about->isHidden())
                continue;
            if (later)
                k->updateLater();
            else
                k->update(keyWindow);
        }
    }
};

namespace FloatingPanelLevel {

// Null and repeated registrations are ignored, so a window stands in the list once and is counted
// once.
void registerAuxiliary(QWidget *window)
{
    if (!window || isRegisteredAuxiliary(window))
        return;
    FloatingPanelEventWatcher::shared();
    auxiliaryWindows().append(window);
}

bool anyAuxiliaryVisible()
{
    prune();
    return std::any_of(auxiliaryWindows().begin(), auxiliaryWindows().end(),
                       [](const QPointer<QWidget> &w) { return visibleOrMinimised(w); });
}

bool isRegisteredAuxiliary(const QWidget *window)
{
    // The null test comes first because the list is not pruned here: the entry of a deleted window
    // is null and would otherwise equal a null argument.
    return window && std::any_of(auxiliaryWindows().begin(), auxiliaryWindows().end(),
                                 [window](const QPointer<QWidget> &w) { return w == window; });
}

QList<QWidget *> registeredAuxiliaries()
{
    prune();
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &w : auxiliaryWindows())
        windows.append(w);
    return windows;
}

// Needs a non-null window; panelFacts leaves the facts out when there is no key window.
WindowFacts factsOf(const QWidget *window)
{
    WindowFacts facts;
    facts.isManagedPanel = FloatingPanelLevelKeeper::isManagedPanel(window);
    facts.isRegisteredMainWindow = isRegisteredAuxiliary(window);
    facts.isSheet = isSheetWindow(window);
    // Menus, combo lists and the application's popovers are all Qt::Popup.
    facts.className = window->windowType() == Qt::Popup
                          ? QStringLiteral("Popover")
                          : QString::fromLatin1(window->metaObject()->className());
    return facts;
}

// Returns the first match in Qt's list of top-level widgets, which is not a stacking order. The
// panel passes itself as the exception, so a sheet on the panel does not push the panel down.
QWidget *visibleSheetParent(const QWidget *except)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (!w->isVisible() || !isSheetWindow(w))
            continue;
        QWidget *parent = w->parentWidget()->window();
        if (parent != except && parent->isVisible())
            return parent;
    }
    return nullptr;
}

} // namespace FloatingPanelLevel

FloatingPanelLevelKeeper::FloatingPanelLevelKeeper(QWidget *panel, std::function<bool()> isHidden,
                                                   Role role, QObject *parent)
    : QObject(parent), m_panel(panel), m_isHidden(std::move(isHidden)), m_role(role)
{
    // Held as a function, so activity is asked for at each update and not fixed at construction.
    m_appIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    FloatingPanelEventWatcher::shared();
    // From here on the watcher updates this keeper. The constructor places nothing itself; that
    // begins with the next window event or a direct update().
    liveKeepers().append(this);
}

FloatingPanelLevelKeeper::~FloatingPanelLevelKeeper()
{
    invalidate();
}

// Returns a copy, so a keeper leaving the shared list does not disturb a loop over the result. The
// pointers are plain and hold only while the keepers live.
QList<FloatingPanelLevelKeeper *> FloatingPanelLevelKeeper::keepers()
{
    prune();
    QList<FloatingPanelLevelKeeper *> out;
    for (const QPointer<FloatingPanelLevelKeeper> &k : liveKeepers())
        out.append(k.data());
    return out;
}

bool FloatingPanelLevelKeeper::isManagedPanel(const QWidget *window)
{
    if (!window)
        return false;
    for (const QPointer<FloatingPanelLevelKeeper> &k : liveKeepers()) {
        if (k && k->isValid() && k->panel() == window)
            return true;
    }
    return false;
}

// May be called more than once, as the destructor calls it again. Callbacks already queued find
// m_valid false and do nothing.
void FloatingPanelLevelKeeper::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    liveKeepers().removeIf([this](const QPointer<FloatingPanelLevelKeeper> &k) {
        return k.isNull() || k.data() == this;
    });
}

// Several requests in one turn become one update: a deactivation followed by a hide queues a
// single timer.
void FloatingPanelLevelKeeper::updateLater()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so a request made while it runs can queue another.
        m_updatePending = false;
        update();
    });
}

void FloatingPanelLevelKeeper::update(QWidget *keyWindow)
{
    using namespace FloatingPanelLevel;
    // Raising and lowering windows sends events of their own.
    if (!m_valid || !m_panel || m_updating)
        return;
    // An explicit key window comes from an activation event; otherwise Qt's active window counts,
    // which is null when another application is in front.
    QWidget *key = keyWindow ? keyWindow : QApplication::activeWindow();
    QWidget *sheetParent = visibleSheetParent(m_panel);
    const PanelFacts facts = panelFacts(key, sheetParent);
    const Placement placed = placement(facts);
    // Recorded even when the panel is left untouched, so it reflects the latest verdict and not
    // the latest move.
    m_lastPlacement = placed;
    if (placed == Placement::Untouched)
        return;
    m_updating = true;
    apply(placed, key, sheetParent);
    m_updating = false;
    // Activation is considered only after the stacking has been changed, and then in a later turn
    // of the event loop.
    if (m_reclaimsKey)
        scheduleKeyHandoff();
}

// The sheet's parent is passed in and not looked up again, so the verdict and the move that
// follows rest on the same window.
FloatingPanelLevel::PanelFacts FloatingPanelLevelKeeper::panelFacts(QWidget *keyWindow,
                                                                     QWidget *sheetParent) const
{
    using namespace FloatingPanelLevel;
    PanelFacts facts;
    facts.panelVisible = m_panel->isVisible();
    facts.isHidden = m_isHidden && m_isHidden();
    facts.appIsActive = m_appIsActive();
    facts.hasVisibleSheetParent = sheetParent != nullptr;
    facts.keyWindowKind =
        kind(keyWindow ? std::optional<WindowFacts>(factsOf(keyWindow)) : std::nullopt);
    return facts;
}

// Prefers the key window if it is a registered main window, else the visible one registered last.
// With A, B and C registered, C hidden and a dialog active, the answer is B. Null means no main
// window is visible.
QWidget *FloatingPanelLevelKeeper::mainWindowForTransience(QWidget *keyWindow) const
{
    if (FloatingPanelLevel::isRegisteredAuxiliary(keyWindow))
        return keyWindow;
    prune();
    for (auto it = auxiliaryWindows().crbegin(); it != auxiliaryWindows().crend(); ++it) {
        if ((*it)->isVisible())
            return it->data();
    }
    return nullptr;
}

void FloatingPanelLevelKeeper::apply(FloatingPanelLevel::Placement placed, QWidget *keyWindow,
                                     QWidget *sheetParent)
{
    using namespace FloatingPanelLevel;
    const PlacementEffect change = effect(placed, m_level);
    if (change.newLevel)
        m_level = *change.newLevel;
    QWindow *handle = m_panel->windowHandle();
    if (placed == Placement::Floating) {
        // A tool window transient for the main window stays above it.
        if (QWidget *main = mainWindowForTransience(keyWindow); main && handle && main->windowHandle())
            handle->setTransientParent(main->windowHandle());
        // Raised only on a change of level; a panel that already floats would otherwise jump to
        // the front at each window event.
        if (change.newLevel)
            m_panel->raise();
        return;
    }
    // Leaves before the transient link is touched, so a verdict that changes nothing does not
    // disturb the current stacking.
    if (!change.newLevel && change.ordering == Ordering::None)
        return;
    // Below another window: a transient link would keep it above its parent.
    if (handle)
        handle->setTransientParent(nullptr);
    // Qt offers no call to put one top-level window directly below another. The panel goes to the
    // bottom first and the reference window is raised after it; the reverse order would leave the
    // same pair but needs the window above to be raised last to hold against the window manager.
    m_panel->lower();
    if (change.ordering == Ordering::BelowKeyWindow && keyWindow)
        raiseWithItsSheets(keyWindow);
    else if (change.ordering == Ordering::BelowSheetParent && sheetParent)
        raiseWithItsSheets(sheetParent);
}

// At most one handoff is queued at a time, and it is dropped if the keeper is destroyed first.
void FloatingPanelLevelKeeper::scheduleKeyHandoff()
{
    if (m_keyHandoffPending)
        return;
    m_keyHandoffPending = true;
    QTimer::singleShot(0, this, [this] { performKeyHandoff(); });
}

void FloatingPanelLevelKeeper::performKeyHandoff()
{
    using namespace FloatingPanelLevel;
    m_keyHandoffPending = false;
    if (!m_valid || !m_panel)
        return;
    // The facts are gathered afresh, since the active window and the sheets may have changed since
    // the handoff was queued.
    QWidget *key = QApplication::activeWindow();
    QWidget *sheetParent = visibleSheetParent(m_panel);
    const PanelFacts facts = panelFacts(key, sheetParent);
    KeyFacts keyFacts;
    keyFacts.reclaimsKey = m_reclaimsKey;
    keyFacts.panelIsKey = key == m_panel;
    keyFacts.noKeyWindow = key == nullptr;
    keyFacts.keyWindowIsMainWindow = isRegisteredAuxiliary(key);
    switch (keyHandoff(placement(facts), keyFacts)) {
    case KeyHandoff::None:
        break;
    case KeyHandoff::TakeKey:
        m_panel->activateWindow();
        break;
    case KeyHandoff::GiveKeyToSheet: {
        if (!sheetParent)
            break;
        // A window-modal sheet blocks its parent, so the sheet should get the activation. The
        // parent is the fallback when no visible sheet is found, and with several sheets the last
        // one in Qt's list is taken.
        QWidget *target = sheetParent;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && isSheetWindow(w) && w->parentWidget()->window() == sheetParent)
                target = w;
        }
        target->activateWindow();
        break;
    }
    }
}

} // namespace orvel
