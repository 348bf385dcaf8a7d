/*
 * Shows the home panel beside a main window and keeps its visibility and the state's showHome flag
 * in agreement. show waits and retries until an auxiliary window is visible, then creates the
 * panel, places it against that window and hands its level to a keeper. For a short time the panel
 * follows the window's moves. However the panel closes, cleanup runs through panelClosed, which
 * also clears the flag.
 */
#include "app/ui/home/home_window_controller.h"

#include "app/app_state.h"
#include "app/ui/shell/app_menu_bar.h"
#include "app/ui/shell/floating_panel_level_keeper.h"
#include "app/ui/home/home_panel.h"
#include "app/ui/home/home_view.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace orvel {

// Parented to the application object, which destroys it on exit, so the first call has to come
// after that object exists.
HomeWindowController &HomeWindowController::shared()
{
    static auto *controller = new HomeWindowController(qApp);
    return *controller;
}

HomeWindowController::HomeWindowController(QObject *parent) : QObject(parent) {}

HomeWindowController::~HomeWindowController()
{
    if (m_keeper)
        m_keeper->invalidate();
    if (m_panel) {
        // Disconnecting first keeps a close signal sent during deletion from entering panelClosed
        // on a controller that is being destroyed.
        disconnect(m_panel, nullptr, this, nullptr);
        delete m_panel;
    }
}

HomePanel *HomeWindowController::panel() const
{
    return m_panel;
}

// Safe to call repeatedly: an existing panel is just brought forward. Each retry enters here again
// with attempt + 1, so turning showHome off in the meantime ends the waiting.
void HomeWindowController::show(AppState &state, int attempt)
{
    m_state = &state;
    if (!state.showHome())
        return;
    if (m_panel) {
        bringToFront();
        return;
    }
    if (!FloatingPanelLevel::anyAuxiliaryVisible()) {
        if (attempt < kRetryLimit) {
            QPointer<HomeWindowController> self(this);
            QPointer<AppState> target(&state);
            state.environment().schedule(kRetryMilliseconds, [self, target, attempt] {
                if (self && target)
                    self->show(*target, attempt + 1);
            });
            return;
        }
        // The retries are used up and no window is even registered, so home is given up and the
        // state is told that the editor did not appear.
        if (FloatingPanelLevel::registeredAuxiliaries().isEmpty()) {
            state.setShowHome(false);
            if (state.editorDidNotAppear)
                state.editorDidNotAppear();
            return;
        }
        // Main windows exist but none is on screen: show the panel anyway.
    }

    auto *panel = new HomePanel(new HomeView(state));
    AppMenuBar::relayKeysTo(panel);
    QWidget *reference = referenceWindow();
    // Both members must be set before placePanel, which reads them and takes no arguments.
    m_panel = panel;
    m_reference = reference;
    placePanel();
    if (reference) {
        reference->installEventFilter(this);
        m_followSince.start();
        // Asking for the id forces the native window to exist; before that windowHandle() can be
        // null and no transient parent could be set.
        panel->winId();
        if (panel->windowHandle() && reference->windowHandle())
            panel->windowHandle()->setTransientParent(reference->windowHandle());
    }
    connect(panel, &HomePanel::closed, this, [this, panel] { panelClosed(panel); });

    QPointer<HomeWindowController> self(this);
    m_keeper = std::make_unique<FloatingPanelLevelKeeper>(
        panel,
        [self] { return !self || !self->m_state || !self->m_state->showHome(); },
        FloatingPanelLevelKeeper::Role::Home);
    m_keeper->setReclaimsKey(true);
    bringToFront();
}

// Without a reference window the primary screen is used, with no rectangle to place around and
// zero decorations.
void HomeWindowController::placePanel()
{
    QScreen *screen = m_reference ? m_reference->screen() : QGuiApplication::primaryScreen();
    if (!m_panel || !screen)
        return;
    std::optional<QRectF> around;
    QMargins decorations;
    if (m_reference) {
        around = QRectF(m_reference->frameGeometry());
        if (m_reference->windowHandle())
            decorations = m_reference->windowHandle()->frameMargins();
    }
    m_panel->placeFrame(panelFrame(around, QRectF(screen->availableGeometry())), decorations);
}

bool HomeWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_reference && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (m_panel && m_followSince.isValid() && m_followSince.elapsed() <= kFollowMilliseconds) {
            placePanel();
        } else {
            // The first move after the following period removes the filter, so later moves of the
            // window leave the panel where it is.
            watched->removeEventFilter(this);
            m_followSince.invalidate();
        }
    }
    return QObject::eventFilter(watched, event);
}

void HomeWindowController::bringToFront()
{
    if (!m_panel)
        return;
    m_panel->show();
    m_panel->raise();
    if (m_keeper) {
        // The placement read below is the result of this update. Only a floating panel is
        // activated.
        m_keeper->update();
        if (m_keeper->lastPlacement() == FloatingPanelLevel::Placement::Floating)
            m_panel->activateWindow();
    }
}

void HomeWindowController::closePanel()
{
    if (m_panel)
        m_panel->close();
}

void HomeWindowController::followShowHome(AppState &state, bool shown)
{
    if (shown)
        show(state);
    else
        closePanel();
}

void HomeWindowController::backToHome(AppState &state, HomeWindowController &controller)
{
    if (state.editorWindowIsOpen && !state.editorWindowIsOpen() && state.openEditorWindow)
        state.openEditorWindow();
    // The explicit show is still needed when the flag was already true and setting it changes
    // nothing.
    state.setShowHome(true);
    controller.show(state);
}

void HomeWindowController::panelClosed(HomePanel *panel)
{
    if (panel != m_panel)
        return;
    disconnect(panel, nullptr, this, nullptr);
    // Cleared before showHome is turned off below, so a closePanel set off by that change finds no
    // panel, and a repeated close signal returns at the check above.
    m_panel = nullptr;
    if (m_reference)
        m_reference->removeEventFilter(this);
    m_followSince.invalidate();
    if (m_keeper) {
        m_keeper->invalidate();
        // The close may be running inside the keepers' own pass.
        m_keeper.release()->deleteLater();
    }
    panel->deleteLater();
    if (m_state && m_state->showHome())
        m_state->setShowHome(false);
}

// Prefers the active window if it is registered, then the first visible registered one. Null means
// that none is on screen.
QWidget *HomeWindowController::referenceWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (FloatingPanelLevel::isRegisteredAuxiliary(active))
        return active;
    for (QWidget *window : FloatingPanelLevel::registeredAuxiliaries()) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace orvel
