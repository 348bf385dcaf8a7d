/*
 * Owns the floating piano-roll panel through its life: it builds the panel on the first show(),
 * places it, hides it while the home screen is up and lets go of it when it closes. show() and
 * updateVisibility() decide visibility from AppState::showHome(), while reveal() adds scrolling to
 * a note or tick and hands focus back to the window that had it. m_app and m_panel are the shared
 * state, and both must be set before the panel is placed. The hooks replace the main window
 * lookup, the window facts and the keeper.
 */
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"

#include "app/app_state.h"
#include "app/ui/shell/app_menu_bar.h"
#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "base/text_scale.h"
#include "base/ui/window_on_screen.h"
#include "editor/canvas/canvas_scroll_state.h"
#include "editor/piano_roll_view_model.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace orvel {

namespace {

// The panel's identifier doubles as the settings key of its saved frame.
const QString kPianoRollFrameKey = QString::fromLatin1(PianoRollWindowController::kPanelIdentifier);

} // namespace

PianoRollWindowController &PianoRollWindowController::shared()
{
    // The controller is a child of the application object and is destroyed with it, so the first
    // call must come after the application is created and no call may come after it is gone.
    static auto *controller = new PianoRollWindowController(qApp);
    return *controller;
}

PianoRollWindowController::PianoRollWindowController(QObject *parent) : QObject(parent) {}

PianoRollWindowController::~PianoRollWindowController()
{
    // The keeper is stopped and the callbacks are cleared before the panel is deleted, so that
    // nothing the panel does on its way out reaches a half-destroyed controller.
    if (m_keeper)
        m_keeper->invalidate();
    if (m_panel) {
        m_panel->onClosing = nullptr;
        m_panel->onFrameChanged = nullptr;
        delete m_panel.data();
    }
}

int PianoRollWindowController::minimumWidth()
{
    // The width grows with the text: 1035 is 900 times 1.15 and 1170 is 900 times 1.3. The return
    // after the switch covers a value outside the three sizes.
    switch (TextScale::shared().size()) {
    case TextScale::Size::Standard: return 900;
    case TextScale::Size::Large: return 1035;
    case TextScale::Size::XLarge: return 1170;
    }
    return 900;
}

PianoRollPanel *PianoRollWindowController::panel() const
{
    return m_panel;
}

AppState *PianoRollWindowController::appState() const
{
    return m_app;
}

void PianoRollWindowController::setAppState(AppState *app)
{
    m_app = app;
}

void PianoRollWindowController::show(AppState &app)
{
    // Set before buildPanel(), since placePanel() reads the settings through m_app.
    m_app = &app;
    // Open means that the panel exists, not that it is visible: the flag is set even when the home
    // screen keeps the panel hidden.
    app.setPianoRollWindowOpen(true);
    if (m_panel) {
        if (!app.showHome()) {
            m_panel->show();
            m_panel->raise();
            m_panel->activateWindow();
        }
        return;
    }
    buildPanel(app);
    if (app.showHome()) {
        m_panel->hide();
    } else {
        m_panel->show();
        m_panel->raise();
        m_panel->activateWindow();
    }
}

void PianoRollWindowController::buildPanel(AppState &app)
{
    auto *panel = new PianoRollPanel(app, hooks.panel);
    // placePanel() works on m_panel, so the pointer has to be set first.
    m_panel = panel;
    AppMenuBar::relayKeysTo(panel);
    placePanel();
    // Later moves and resizes are the user's: from here on they are kept.
    panel->onFrameChanged = [this, panel] {
        // A panel that the controller has already let go of no longer writes its frame.
        if (m_app && m_app->environment().defaults && panel == m_panel)
            m_app->environment().defaults->setValue(kPianoRollFrameKey, panel->saveGeometry());
    };
    panel->onClosing = [this, panel] { panelClosing(panel); };
    if (hooks.makeKeeper) {
        // The keeper holds this callback, so the controller is watched through a QPointer; once it
        // is gone the answer is false.
        QPointer<PianoRollWindowController> self(this);
        m_keeper = hooks.makeKeeper(panel, [self] {
            return self && self->m_app && self->m_app->showHome();
        });
    }
}

void PianoRollWindowController::placePanel()
{
    PianoRollPanel *panel = m_panel;
    QWidget *main = mainWindow();
    // Asking for the id creates the native window; before that windowHandle() would be null and
    // the transient parent could not be set.
    panel->winId();
    if (main && main->windowHandle() && panel->windowHandle())
        panel->windowHandle()->setTransientParent(main->windowHandle());

    const std::shared_ptr<QSettings> defaults = m_app ? m_app->environment().defaults : nullptr;
    const QByteArray stored = defaults ? defaults->value(kPianoRollFrameKey).toByteArray() : QByteArray();
    // A stored frame may come from another screen layout, hence the check that pulls it inside. An
    // absent or unreadable frame goes on to the centring below.
    if (!stored.isEmpty() && panel->restoreGeometry(stored)) {
        WindowOnScreen::keepInside(panel);
        return;
    }
    const QSize size = kPanelSize;
    if (main) {
        const QRect frame = main->frameGeometry();
        // Centred on the main window: for a frame at x = 100 and 1400 wide, the panel's left edge
        // is 800 less half its width.
        panel->move(frame.x() + frame.width() / 2 - size.width() / 2,
                    frame.y() + frame.height() / 2 - size.height() / 2);
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        panel->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void PianoRollWindowController::reveal(const std::optional<QUuid> &noteID,
                                       const std::optional<int64_t> &tick,
                                       PianoRollViewModel &model)
{
    // The note goes first and the tick is the fallback. With neither to go to, the call ends
    // without opening the panel.
    if (!model.revealNote(noteID)) {
        if (!tick)
            return;
        model.setPendingScrollToTick(tick);
    }
    // Taken before show(), which activates the panel; a QPointer, in case the window is destroyed
    // meanwhile.
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    if (m_app && &m_app->pianoRollVM() == &model)
        show(*m_app);
    if (!keyWindow || keyWindow.data() == static_cast<QWidget *>(m_panel.data()) ||
        !keyWindow->isVisible())
        return;
    // Focus goes back to ordinary windows alone; for other kinds the panel stays in front.
    if (FloatingPanelLevel::kind(windowFacts(keyWindow)) != FloatingPanelLevel::WindowKind::Ordinary)
        return;
    keyWindow->raise();
    keyWindow->activateWindow();
}

void PianoRollWindowController::updateVisibility(AppState &app)
{
    if (!m_panel)
        return;
    if (app.showHome()) {
        m_panel->hide();
    } else {
        // Unlike show(), this does not activate the panel, so a change of screen raises it without
        // asking for the keyboard focus.
        m_panel->show();
        m_panel->raise();
    }
    if (m_keeper)
        m_keeper->update();
}

void PianoRollWindowController::panelClosing(PianoRollPanel *panel)
{
    // A late close from an earlier panel must not clear the state of the present one.
    if (panel != m_panel)
        return;
    if (m_app) {
        PianoRollViewModel &model = m_app->pianoRollVM();
        auto *scroll = qobject_cast<CanvasScrollState *>(model.canvasClipView.data());
        // Saved while the canvas can still be asked; without a scroll state any older origin is
        // cleared.
        model.savedCanvasOrigin = scroll ? std::optional<QPointF>(scroll->origin()) : std::nullopt;
    }
    panel->onClosing = nullptr;
    panel->onFrameChanged = nullptr;
    // From here panel() returns null and the next show() builds a new panel. The open flag is
    // lowered last, when the controller has already let go.
    m_panel = nullptr;
    if (m_keeper) {
        m_keeper->invalidate();
        m_keeper.reset();
    }
    if (m_app)
        m_app->setPianoRollWindowOpen(false);
}

QWidget *PianoRollWindowController::mainWindow() const
{
    if (hooks.mainWindow)
        return hooks.mainWindow();
    // The active main window is preferred; if a dialog or the panel is active, the first visible
    // main window found is used.
    if (auto *active = qobject_cast<QMainWindow *>(QApplication::activeWindow()))
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

FloatingPanelLevel::WindowFacts PianoRollWindowController::windowFacts(QWidget *window) const
{
    if (hooks.windowFacts)
        return hooks.windowFacts(window);
    FloatingPanelLevel::WindowFacts facts;
    facts.isManagedPanel = isPianoRollPanel(window);
    facts.isRegisteredMainWindow = qobject_cast<QMainWindow *>(window) != nullptr;
    // A sheet here is a window-modal window that has a parent.
    facts.isSheet = window->windowModality() == Qt::WindowModal && window->parentWidget();
    facts.className = QString::fromLatin1(window->metaObject()->className());
    return facts;
}

bool isPianoRollPanel(const QWidget *window)
{
    // Recognised by object name, so a null window gives false and the panel's type is not needed.
    return window &&
           window->objectName() == QLatin1String(PianoRollWindowController::kPanelIdentifier);
}

} // namespace orvel
