/*
 * Opens, hides and closes the floating mixer window, remembers its frame in the settings and
 * switches output metering along with it. show builds the window if there is none, and toggle
 * either closes it or goes through show. While the window lives, an event filter saves its frame;
 * on a close event it also drops the pointers, so the next show builds a new window. Hiding for
 * the home panel keeps the window and only stops the metering.
 */
#include "app/ui/mixer/mixer_panel_controller.h"

#include "app/app_state.h"
#include "app/ui/shell/app_menu_bar.h"
#include "app/ui/shell/floating_panel_level_keeper.h"
#include "app/ui/mixer/mixer_view.h"
#include "audio/midi_preview_player.h"
#include "audio/mixer_meter_model.h"
#include "audio/mixer_panel_geometry.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/bring_forward.h"
#include "base/ui/window_on_screen.h"
#include "editor/piano_roll_view_model.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWindow>

namespace orvel {

namespace {

const QString kMixerFrameKey = QString::fromLatin1(MixerPanelController::kPanelIdentifier);

QString panelTitle()
{
    return AppLanguage::shared().localized(QStringLiteral("ミキサー"));
}

} // namespace

MixerPanelController &MixerPanelController::shared()
{
    // qApp becomes the parent, so the first call must come after the application object has been
    // made.
    static auto *controller = new MixerPanelController(qApp);
    return *controller;
}

MixerPanelController::MixerPanelController(QObject *parent)
    : QObject(parent), m_meter(std::make_unique<MixerMeterModel>())
{
}

MixerPanelController::~MixerPanelController()
{
    // The keeper is stopped before its panel goes, and the filter is removed so that events sent
    // during deletion do not come back here. Deleting the panel in the body also means its view
    // goes before m_meter, which the view was given by reference.
    if (m_keeper)
        m_keeper->invalidate();
    if (m_panel) {
        m_panel->removeEventFilter(this);
        delete m_panel.data();
    }
}

QWidget *MixerPanelController::panel() const
{
    return m_panel;
}

MixerView *MixerPanelController::view() const
{
    return m_view;
}

void MixerPanelController::toggle(AppState &app)
{
    if (app.showHome())
        return;
    // A minimised panel still counts as visible here, but the user cannot
    // see it: asked for, it comes back rather than closing.
    if (m_panel && m_panel->isVisible() && !m_panel->isMinimized()) {
        m_panel->close();
        return;
    }
    show(app);
}

void MixerPanelController::show(AppState &app)
{
    // Set ahead of buildPanel, because placePanel reads the settings through m_app and would
    // otherwise find no stored frame.
    m_app = &app;
    if (app.showHome())
        return;
    if (!m_panel) {
        QWidget *panel = buildPanel(app);
        m_panel = panel;
        // The callback holds weak pointers and answers false once the controller or the app state
        // is gone.
        QPointer<MixerPanelController> self(this);
        m_keeper = std::make_unique<FloatingPanelLevelKeeper>(
            panel, [self] { return self && self->m_app && self->m_app->showHome(); },
            FloatingPanelLevelKeeper::Role::Mixer);
    }
    bringForward(m_panel);
    setMetering(true);
}

void MixerPanelController::followHomeVisibility(AppState &app)
{
    // A panel the user has closed is not brought back when the home panel goes away.
    if (!m_panel)
        return;
    if (app.showHome()) {
        // Hidden, not closed: a close would delete the window through WA_DeleteOnClose and lose
        // its view.
        m_panel->hide();
        setMetering(false);
        return;
    }
    m_panel->show();
    m_panel->raise();
    setMetering(true);
    if (m_keeper)
        m_keeper->update();
}

QWidget *MixerPanelController::buildPanel(AppState &app)
{
    auto *panel = new QWidget(nullptr, Qt::Tool);
    panel->setObjectName(kMixerFrameKey);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(panelTitle());
    // The panel is the context object, so this connection ends with it and the lambda cannot run
    // on a deleted window.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, panel,
            [panel] { panel->setWindowTitle(panelTitle()); });
    // The minimum grows with the text size, so it is applied now and again on each change.
    const auto minimum = [panel] {
        panel->setMinimumSize(MixerPanelGeometry::minimumSize(TextScale::factor(TextScale::shared().size())));
    };
    minimum();
    connect(&TextScale::shared(), &TextScale::sizeChanged, panel, minimum);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new MixerView(app, *m_meter, panel);
    layout->addWidget(m_view);

    // The size for the current number of tracks has to be set before placePanel, which either
    // replaces it with the stored frame or uses it to work out the default position.
    panel->resize(MixerPanelGeometry::size(app.pianoRollVM().document().tracks.size()));
    placePanel(panel);
    panel->installEventFilter(this);
    AppMenuBar::relayKeysTo(panel);
    return panel;
}

void MixerPanelController::placePanel(QWidget *panel)
{
    QWidget *main = findMainWindow();
    // Forces the native window into being; before that windowHandle() is null and the transient
    // parent could not be set.
    panel->winId();
    if (main && main->windowHandle() && panel->windowHandle())
        panel->windowHandle()->setTransientParent(main->windowHandle());

    const std::shared_ptr<QSettings> defaults = m_app ? m_app->environment().defaults : nullptr;
    const QByteArray stored = defaults ? defaults->value(kMixerFrameKey).toByteArray() : QByteArray();
    // Missing or unreadable data falls through to the default placement. A restored frame is
    // checked against the screen, as the screens may have changed since it was saved.
    if (!stored.isEmpty() && panel->restoreGeometry(stored)) {
        WindowOnScreen::keepInside(panel);
        return;
    }
    std::optional<QRect> frame;
    if (main)
        frame = main->frameGeometry();
    // Used only when there is no primary screen to ask.
    QRect screen(0, 0, 1440, 900);
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->availableGeometry();
    panel->move(MixerPanelGeometry::placement(panel->size(), frame, screen));
}

bool MixerPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel.data()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Moves and resizes of a hidden panel are not the user's, so they are not stored.
            if (m_panel->isVisible())
                saveFrame();
            break;
        case QEvent::Close:
            // Saved first, since panelClosing clears m_panel and saveFrame would then do nothing.
            // The event is still passed on below, so the close goes ahead.
            saveFrame();
            panelClosing();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MixerPanelController::saveFrame()
{
    if (m_panel && m_app && m_app->environment().defaults)
        m_app->environment().defaults->setValue(kMixerFrameKey, m_panel->saveGeometry());
}

void MixerPanelController::setMetering(bool on)
{
    if (!m_app)
        return;
    m_app->wavPlayer().setMeteringEnabled(on);
    m_app->midiPlayer().setMeteringEnabled(on);
    if (on)
        m_meter->start(&m_app->wavPlayer(), &m_app->midiPlayer());
    else
        m_meter->stop();
}

void MixerPanelController::panelClosing()
{
    setMetering(false);
    if (m_panel)
        m_panel->removeEventFilter(this);
    // The widget still exists during its close event and is deleted later. Clearing the pointer
    // now makes a show in between build a new panel rather than raise the dying one.
    m_panel = nullptr;
    m_view = nullptr;
    if (m_keeper) {
        m_keeper->invalidate();
        m_keeper.reset();
    }
}

QWidget *MixerPanelController::findMainWindow() const
{
    // When the callback is set its answer is final, even null; the panel then gets no transient
    // parent and is placed without a main frame.
    if (mainWindow)
        return mainWindow();
    // The active window may be a dialog or a tool panel; the cast then fails and the visible
    // windows are searched.
    if (auto *active = qobject_cast<QMainWindow *>(QApplication::activeWindow()))
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace orvel
