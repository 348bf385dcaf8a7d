/*
 * Builds a main window and keeps it in step with the application state behind it. MainWindowState
 * decides which sheet or tutorial is up and signals it; the window answers by opening or closing
 * dialogs, and reports back when the user closes one. The map of open sheets is what tells those
 * two directions apart, so an entry is taken out before its dialog is closed from code. Showing
 * the window installs callbacks in the shared state and starts the launch checks a turn later, and
 * closing it may first ask the state to prepare for quitting. Built without a state, the window
 * has only its menus and the empty view, and the handlers that need a state return early or are
 * not connected.
 */
#include "app/ui/main_window/main_window.h"

#include "app/app_state.h"
#include "app/ui/shell/app_menu_bar.h"
#include "app/ui/tutorial/coach_mark_overlay.h"
#include "app/ui/shell/floating_panel_level_keeper.h"
#include "app/ui/main_window/main_window_column.h"
#include "app/ui/main_window/no_editor_alert.h"
#include "app/ui/orvel_logo.h"
#include "app/ui/shell/window_configurator.h"
#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/dialog_user_prompts.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

using Sheet = MainWindowState::Sheet;

// Leaves m_state, m_windowState, m_column and m_configurator null, which is why the event handlers
// and the destructor test for them. Nothing here may lead to configureWindow, which uses the state
// and the configurator unchecked.
MainWindow::MainWindow(const MenuCommands &commands, QWidget *parent) : QMainWindow(parent)
{
    buildChrome(commands);
    setCentralWidget(makeEmptyState());
    refreshPending();
}

// The order matters: the column needs a finished editor, and the configurator must exist before
// the first configureWindow call. The parts are moved into m_parts, so the body reads the member
// and not the emptied argument.
MainWindow::MainWindow(AppState &state, WebServices &services, const MenuCommands &commands,
                       MainWindowParts parts, QWidget *parent)
    : QMainWindow(parent), m_state(&state), m_parts(std::move(parts))
{
    buildChrome(commands);
    QWidget *editor = m_parts.editor ? m_parts.editor(state) : nullptr;
    // A missing factory and a factory that returns null end the same way. The empty state also
    // creates the pending-file labels, so setPendingFiles shows its list in this kind of window
    // too.
    if (!editor)
        editor = makeEmptyState();
    m_column = new MainWindowColumn(state, editor, this);
    setCentralWidget(m_column);
    refreshPending();

    m_windowState = new MainWindowState(state, services, this);
    m_windowState->setFollowHome([this](bool shown) {
        if (m_parts.followHome)
            m_parts.followHome(*m_state, shown);
    });
    connect(m_windowState, &MainWindowState::sheetChanged, this, &MainWindow::sheetChanged);
    connect(m_windowState, &MainWindowState::tutorialChanged, this, &MainWindow::tutorialChanged);

    m_configurator = new WindowConfigurator(this);
    // The window title draws on three things: the project path from the state, and the document
    // and its dirty flag from the piano roll. Other property changes are filtered out here and
    // below.
    connect(&state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::projectFilePath)
            configureWindow();
    });
    connect(&state.pianoRollVM(), &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property p) {
                if (p == PianoRollViewModel::Property::document ||
                    p == PianoRollViewModel::Property::isDirty)
                    configureWindow();
            });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &MainWindow::configureWindow);
    configureWindow();

    applyMinimumSize();
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &MainWindow::applyMinimumSize);
}

MainWindow::~MainWindow()
{
    // The editor's controller may announce the end of a run as it goes, and
    // the other windows and the AI channel must hear it; this window stops
    // listening first, and its content goes while the window is still whole.
    if (m_state) {
        // Both senders outlive this call and could otherwise reach configureWindow while the
        // editor is being torn down.
        disconnect(m_state, nullptr, this, nullptr);
        disconnect(&m_state->pianoRollVM(), nullptr, this, nullptr);
    }
    // Left to the base class, the column would go with the other child widgets only after this
    // class's own members were destroyed. Without a state the pointer is null and the delete does
    // nothing.
    delete m_column;
}

void MainWindow::buildChrome(const MenuCommands &commands)
{
    setWindowTitle(QStringLiteral("Orvel"));
    resize(kDefaultWidth, kDefaultHeight);
    m_menus = new AppMenuBar(menuBar(), commands);

    // A copy of the current palette is changed and set again, so only the window colour differs.
    // It runs once now and again at each appearance change.
    const auto recolour = [this] {
        QPalette p = palette();
        p.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioBackground));
        setPalette(p);
    };
    recolour();
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, recolour);
}

// Stores the two pending labels in members for refreshPending to fill. The stretches of 1 above
// and 2 below put a third of the spare height over the logo, so the block sits above the middle.
QWidget *MainWindow::makeEmptyState()
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(new OrvelLogo(84, empty), 0, Qt::AlignHCenter);
    auto *title = new StudioLabel(QStringLiteral("曲の編集画面はまだこの版に入っていません"),
                                  StudioLabel::Text::LookedUp, 20, StudioColor::StudioText, empty);
    title->setWeight(QFont::DemiBold);
    auto *detail = new StudioLabel(
        QStringLiteral("メニューのうち、まだ使えない項目は淡く表示され、理由が添えられています。"),
        StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextTertiary, empty);
    m_pendingTitle =
        new StudioLabel(QStringLiteral("編集画面で開くのを待っているファイル"),
                        StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextTertiary, empty);
    m_pendingTitle->setWeight(QFont::Bold);
    // Shown as written because it holds file paths, which are not keys for a translated text.
    m_pendingList = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12,
                                    StudioColor::StudioTextSecondary, empty);
    for (StudioLabel *label : {title, detail, m_pendingTitle, m_pendingList}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch(2);
    return empty;
}

void MainWindow::setPendingFiles(const QStringList &paths)
{
    m_pending = paths;
    refreshPending();
}

void MainWindow::refreshPending()
{
    // The two labels are created together, so testing one covers both. They are null when a real
    // editor fills the window, and the list in m_pending is then kept without being shown.
    if (!m_pendingTitle)
        return;
    m_pendingTitle->setVisible(!m_pending.isEmpty());
    m_pendingList->setVisible(!m_pending.isEmpty());
    m_pendingList->setSource(m_pending.join(QLatin1Char('\n')));
}

// The widths are 1180 times 1, 1.15 and 1.3: 1180 + 177 = 1357, and 1357 + 177 = 1534. The return
// after the switch covers a value outside the enumeration.
int MainWindow::minimumWidthFor(TextScale::Size size)
{
    switch (size) {
    case TextScale::Size::Standard:
        return 1180;
    case TextScale::Size::Large:
        return 1357;
    case TextScale::Size::XLarge:
        return 1534;
    }
    return 1180;
}

QSize MainWindow::minimumSizeNow()
{
    return {minimumWidthFor(TextScale::shared().size()), kMinimumHeight};
}

void MainWindow::applyMinimumSize()
{
    setMinimumSize(minimumSizeNow());
}

// Requires both m_state and m_configurator, so it is connected and called only in the constructor
// that sets them.
void MainWindow::configureWindow()
{
    const PianoRollViewModel &vm = m_state->pianoRollVM();
    m_configurator->configure(WindowConfigurator::displayTitle(vm.document().title), vm.isDirty(),
                              m_state->projectFilePath());
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example on return from being minimised,
    // and must not repeat the launch work.
    if (!m_state || event->spontaneous())
        return;
    // The last main window to come on screen answers for all of them.
    m_state->openEditorWindow = m_parts.openMainWindow;
    m_state->editorWindowIsOpen = [] { return FloatingPanelLevel::anyAuxiliaryVisible(); };
    // A command that found no editor says so in the window, with why; a
    // beep is silent on most desktops and says nothing.
    m_state->editorDidNotAppear = [state = m_state, window = QPointer<MainWindow>(this)] {
        // The callback stays in the shared state and can outlive this window, so the window is
        // held by a guarded pointer that turns null when it is destroyed.
        showNoEditorAlert(state->editorPresence(), window);
    };
    // Sheets and panels come up a turn later, once whoever showed the window
    // has raised and activated it: shown before that, a window manager
    // stacks them under it.
    QTimer::singleShot(0, this, [this] {
        // The window may have been hidden again in the turn that has passed. If it was destroyed,
        // the timer does not fire, since the window is its context.
        if (!isVisible())
            return;
        if (m_parts.followHome)
            m_parts.followHome(*m_state, m_state->showHome());
        m_windowState->windowDidAppear();
        m_windowState->runLaunchChecks();
    });
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event arrives on losing activation as well as on gaining it; only gaining it matters
    // here.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // A sheet belongs on top of its window: the window never keeps the
    // keyboard from it.
    for (const QPointer<QDialog> &dialog : std::as_const(m_sheets)) {
        if (dialog && dialog->isVisible()) {
            // Waits a turn so the window's own activation finishes first, then tests again,
            // because the sheet may have closed or become active meanwhile. The first visible
            // sheet found ends the search.
            QTimer::singleShot(0, dialog, [sheet = dialog] {
                if (sheet && sheet->isVisible() && !sheet->isActiveWindow()) {
                    sheet->raise();
                    sheet->activateWindow();
                }
            });
            return;
        }
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The last main window going ends the program: the last snapshot is
    // written now, while a failure can still be put to the user.
    if (m_state && !m_closed && isLastMainWindow()) {
        DialogUserPrompts prompts(this);
        // A false answer keeps the window open: the event is ignored and the base class never sees
        // it.
        if (!m_state->prepareQuit(prompts)) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    // m_closed makes windowClosed run once, and a later close event on the same window also skips
    // the quit preparation above.
    if (event->isAccepted() && m_windowState && !m_closed) {
        m_closed = true;
        m_windowState->windowClosed();
    }
}

// Looks through the registered windows for another that is visible or minimised. An empty list, or
// one holding only this window, gives true.
bool MainWindow::isLastMainWindow() const
{
    const QList<QWidget *> windows = FloatingPanelLevel::registeredAuxiliaries();
    return std::none_of(windows.cbegin(), windows.cend(), [this](const QWidget *w) {
        return w != this && (w->isVisible() || w->isMinimized());
    });
}

QDialog *MainWindow::sheetDialog(Sheet sheet) const
{
    const QPointer<QDialog> dialog = m_sheets.value(int(sheet));
    return dialog && dialog->isVisible() ? dialog.data() : nullptr;
}

void MainWindow::sheetChanged(Sheet sheet, bool shown)
{
    if (shown) {
        openSheet(sheet);
        return;
    }
    // Taking the entry out before done() matters: done() emits finished at once, and that handler
    // must no longer find this dialog in the map, or it would take the closing for the user's.
    if (QPointer<QDialog> dialog = m_sheets.take(int(sheet))) {
        dialog->done(QDialog::Rejected);
        dialog->deleteLater();
    }
}

void MainWindow::openSheet(Sheet sheet)
{
    // Frees the slot for the new dialog; a dialog still listed under this sheet is deleted once
    // control is back in the event loop.
    if (QPointer<QDialog> old = m_sheets.take(int(sheet)))
        old->deleteLater();
    QDialog *dialog = nullptr;
    if (sheet == Sheet::NoUpdate) {
        const std::optional<QString> text = m_windowState->reporting().lastSendResult();
        auto *box = new QMessageBox(QMessageBox::NoIcon,
                                    AppLanguage::shared().localized(QStringLiteral("更新の確認")),
                                    text.value_or(QString()), QMessageBox::Ok, this);
        // Keeps a result that contains markup characters from being rendered as rich text.
        box->setTextFormat(Qt::PlainText);
        dialog = box;
    } else {
        dialog = new QDialog(this);
        auto *layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(sheetContent(sheet));
    }
    dialog->setObjectName(QStringLiteral("sheet%1").arg(int(sheet)));
    dialog->setWindowModality(Qt::WindowModal);
    // However the sheet goes (its button, Escape, the window), the state
    // hears; one the state still shows was closed by the user.
    connect(dialog, &QDialog::finished, this, [this, sheet, dialog] {
        // If the user presses Escape, the map still holds this dialog and closedByUser is true.
        // After sheetChanged(sheet, false) the entry is gone, and after a reopening it is another
        // dialog; both give false and end in sheetDismissed.
        const bool closedByUser = m_sheets.value(int(sheet)) == dialog;
        if (closedByUser)
            m_sheets.remove(int(sheet));
        if (closedByUser && m_windowState->isShown(sheet))
            m_windowState->sheetClosedByUser(sheet);
        else
            m_windowState->sheetDismissed(sheet);
        dialog->deleteLater();
    });
    // Entered before open(), so a change of activation during opening already finds the sheet.
    m_sheets.insert(int(sheet), dialog);
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}

namespace {

// A sheet that only says something, with a close button.
QWidget *messagePanel(const QString &key, std::function<void()> onClose)
{
    // Created without a parent; the layout it is added to in openSheet gives it to the dialog,
    // which then deletes it.
    auto *panel = new QWidget;
    panel->setFixedWidth(360);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    auto *text = new StudioLabel(key, StudioLabel::Text::LookedUp, 15, StudioColor::StudioText, panel);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto *close = new StudioButton(AppLanguage::shared().localized(QStringLiteral("閉じる")),
                                   StudioButton::Kind::Standard, panel);
    close->setObjectName(QStringLiteral("sheetClose"));
    QObject::connect(close, &QAbstractButton::clicked, panel, std::move(onClose));
    column->addWidget(close, 0, Qt::AlignHCenter);
    return panel;
}

} // namespace

// Never returns null: the part's own view comes first, and a message panel stands in when there is
// no factory or it returns null.
QWidget *MainWindow::sheetContent(Sheet sheet)
{
    if (sheet == Sheet::Update && !m_windowState->reporting().hasUpdate()) {
        // The information went between the request and the sheet.
        return messagePanel(QStringLiteral("更新の知らせを表示できませんでした。"),
                            [this] { m_windowState->sheetDismissed(Sheet::Update); });
    }
    if (m_parts.sheet) {
        if (QWidget *content = m_parts.sheet(*m_windowState, sheet))
            return content;
    }
    // A sheet whose view is not part of this build: say so. Closing it is
    // not finishing it, so nothing is remembered as seen.
    return messagePanel(QStringLiteral("この画面はまだこの版に入っていません"), [this, sheet] {
        // A notice dismissed without its close would come straight back.
        if (sheet == Sheet::Notice)
            m_windowState->closeNotice();
        else
            m_windowState->sheetDismissed(sheet);
    });
}

void MainWindow::tutorialChanged(bool shown)
{
    if (!shown) {
        // The coach mark overlay is told to dismiss itself, while any other widget is deleted from
        // here. The pointer is cleared either way, so the next tutorial starts with none.
        if (auto *overlay = qobject_cast<CoachMarkOverlay *>(m_tutorial.data()))
            overlay->dismiss();
        else if (m_tutorial)
            m_tutorial->deleteLater();
        m_tutorial = nullptr;
        return;
    }
    if (!m_parts.tutorialOverlay) {
        // No overlay in this build: the tutorial ends unseen.
        m_windowState->tutorialUnavailable();
        return;
    }
    m_tutorial = m_parts.tutorialOverlay(this, [this] { m_windowState->tutorialClosed(); });
    if (m_tutorial) {
        m_tutorial->show();
        m_tutorial->raise();
    }
}

} // namespace orvel
