/*
 * Builds a main window's editing screen as one column and connects it to an EditorController that
 * it owns. The controller announces property changes; the view answers by opening a dialog,
 * showing the drop zone or hiding a sheet, then writes the answer or a cleared flag back. Show,
 * hide, activation and file drag events go the other way, from Qt into the controller. The stale
 * pitch-curve warning has its own path, from its model through updateStaleBanner to the row.
 * Teardown order matters, because child views hold references to the controller.
 */
#include "app/ui/main_window/editor_view.h"

#include "app/app_state.h"
#include "app/editor_controller/editor_controller.h"
#include "app/ui/autosave/auto_save_history_view.h"
#include "app/ui/main_window/editor_toolbar.h"
#include "app/ui/main_window/f0_stale_banner.h"
#include "app/ui/main_window/f0_stale_banner_row.h"
#include "app/ui/main_window/recovery_banner.h"
#include "app/ui/main_window/settings_file_banner.h"
#include "app/ui/main_window/snapshot_prompt.h"
#include "app/ui/main_window/song_read_banner.h"
#include "app/ui/synthesis_log/synthesis_log_window_controller.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/studio_look.h"
#include "base/user_defaults.h"
#include "editor/synthesis_results/f0_stale_banner_model.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/dialog_user_prompts.h"
#include "editor/ui/canvas/drop_zone_overlay.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace orvel {
namespace {

// False for null data and for a drag without URLs, such as plain text. The scheme of a URL is not
// looked at here; handleFileDrop decides what becomes of the list.
bool carriesFiles(const QMimeData *data)
{
    return data && data->hasUrls() && !data->urls().isEmpty();
}

} // namespace

EditorView::EditorView(AppState &state, QWidget *parent)
    : EditorView(state, EditorController::Environment::standard(), parent)
{
}

// Members are initialised in their declaration order: the prompts come before the controller that
// is given a reference to them. On destruction that order runs backwards, so the prompts outlive
// the controller.
EditorView::EditorView(AppState &state, EditorController::Environment environment, QWidget *parent)
    : QWidget(parent), m_state(state), m_prompts(std::make_unique<DialogUserPrompts>(this)),
      m_controller(std::make_unique<EditorController>(state, *m_prompts, std::move(environment))),
      m_staleModel(std::make_unique<F0StaleBannerModel>(state.pianoRollVM()))
{
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The order of the addWidget calls is the order on screen from top to bottom. The toolbar
    // takes a reference to the controller, which the destructor must respect.
    m_toolbar = new EditorToolbar(*m_controller, this);
    column->addWidget(m_toolbar);
    m_recoveryBanner = new RecoveryBanner(*m_controller, this);
    column->addWidget(m_recoveryBanner);
    // The read this window's editor makes shows here, whichever road
    // asked for it (the menus, a drop, the home panel, the AI channel).
    m_songReadBanner = new SongReadBanner(
        state,
        [token = m_controller->homeActionsToken()](const SongReadStatus &read) {
            // The token is copied once at construction, so a read started by another window's
            // editor compares unequal and is left to that window's banner.
            return read.editor == token;
        },
        this);
    column->addWidget(m_songReadBanner);
    // A settings file the start kept aside is told in the first window; a
    // write the file refuses later, in a window showing no other notice.
    column->addWidget(
        new SettingsFileBanner(takeUserDefaultsNotice(), &takeUserDefaultsNotice, this));

    m_staleRow = new F0StaleBannerRow(this);
    m_staleRow->hide();
    // The banner belongs to the row; this second pointer is a shortcut to it and goes stale with
    // the row.
    m_staleBanner = m_staleRow->banner();
    column->addWidget(m_staleRow);

    m_pane = new QWidget(this);
    auto *paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the pane the height the toolbar and the banners leave over, so it
    // shrinks when a banner appears.
    column->addWidget(m_pane, 1);
    m_dropZone = new DropZoneOverlay(m_pane);
    m_dropZone->hide();
    // The drop zone is not in the pane's layout, so eventFilter has to resize it along with the
    // pane.
    m_pane->installEventFilter(this);
    // The propertyChanged handler further down hears changes alone; a read already running when
    // the window opens has to be picked up here.
    m_pane->setEnabled(!m_state.songRead());
    // An empty factory selects the piano-roll host. This must come after the drop zone is made,
    // because the call ends by raising it.
    setPaneContentFactory({});

    m_controller->showSynthesisLogWindow = [this] { SynthesisLogWindowController::shared().show(m_state); };

    connect(m_staleBanner, &F0StaleBanner::resynthRequested, this,
            [this] { m_controller->startSynthesis(MixdownKind::allTracks); });
    connect(m_staleBanner, &F0StaleBanner::dismissRequested, this,
            [this] { m_controller->dismissF0StaleBanner(); });
    connect(m_staleModel.get(), &F0StaleBannerModel::changed, this, &EditorView::updateStaleBanner);
    // Seeds the model with the present state, for the same reason as the pane's enabled state: a
    // synthesis may already be running.
    m_staleModel->setSynthesizing(m_state.isSynthesizing());
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::isSynthesizing)
            m_staleModel->setSynthesizing(m_state.isSynthesizing());
        // While another song is read in, the song shown takes no input: it
        // paints, but an edit made now would be lost when the new one lands.
        if (p == AppState::Property::songRead)
            m_pane->setEnabled(!m_state.songRead());
    });
    // Colours are looked up at paint time, so a repaint is enough to take on the new appearance.
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            qOverload<>(&QWidget::update));
    observeController();
    updateStaleBanner();
}

// Takes the view apart in a fixed order: signals from the state, child views, signals from the
// controller, then the controller itself. Leaving the children to the QWidget destructor would
// delete them after the controller they refer to.
EditorView::~EditorView()
{
    // Everything below refers to the controller, which may still announce the
    // end of a run while it goes: the views go first, then the controller.
    disconnect(&m_state, nullptr, this, nullptr);
    // The two dialogs sit in QPointers, which turn null when a dialog deletes itself on closing,
    // so these deletes hit either a live dialog or null.
    delete m_historyView;
    delete m_snapshotPrompt;
    delete m_toolbar;
    delete m_recoveryBanner;
    delete m_songReadBanner;
    delete m_staleRow;
    delete m_pane;
    // The propertyChanged handler dereferences m_controller, and reset() empties that pointer
    // before the object is destroyed. A change announced from the controller's destructor would
    // otherwise reach the handler with a null pointer.
    disconnect(m_controller.get(), nullptr, this, nullptr);
    m_controller.reset();
}

void EditorView::setPaneContentFactory(PaneContentFactory factory)
{
    // On the first call this deletes null. Later, deleting the old content also takes it out of
    // the pane's layout, so the new content is the one item there.
    delete m_paneContent;
    m_paneContent = factory ? factory(m_pane) : new PianoRollCanvasHost(m_state.pianoRollVM(), m_pane);
    if (m_paneContent) {
        // A factory may ignore the parent it is handed; this makes the pane the owner either way.
        // A factory that returns null leaves the pane empty.
        m_paneContent->setParent(m_pane);
        m_pane->layout()->addWidget(m_paneContent);
    }
    // A new child is stacked above its older siblings, so without this the content would cover the
    // drop zone.
    m_dropZone->raise();
}

// Turns controller properties into dialogs. Alerts and confirmations are started through a zero
// timer, so the setter that raised the property returns before a dialog opens; with this view as
// the context, a pending call is dropped if the view goes first. The snapshot prompt and the
// history use open(), which returns at once, and are called directly.
void EditorView::observeController()
{
    using P = EditorController::Property;
    connect(m_controller.get(), &EditorController::propertyChanged, this, [this](P p) {
        EditorController &c = *m_controller;
        switch (p) {
        case P::showImportError:
            // The signal also comes when the flag is cleared, which the present functions do
            // themselves, so the value is checked before a dialog is queued.
            if (c.showImportError())
                QTimer::singleShot(0, this, &EditorView::presentErrorAlert);
            break;
        case P::quickSynthFailed:
            if (c.quickSynthFailed())
                QTimer::singleShot(0, this, &EditorView::presentSynthesisAlert);
            break;
        case P::synthesisNoticeShown:
            if (c.synthesisNoticeShown())
                QTimer::singleShot(0, this, &EditorView::presentSynthesisNotice);
            break;
        case P::showSnapshotPrompt:
            if (c.showSnapshotPrompt())
                presentSnapshotPrompt();
            else if (m_snapshotPrompt)
                m_snapshotPrompt->hide();
            break;
        case P::showHistory:
            if (c.showHistory())
                presentHistory();
            else if (m_historyView)
                m_historyView->hide();
            break;
        case P::recoveryRestoreSnap:
            if (c.recoveryRestoreSnap())
                QTimer::singleShot(0, this, &EditorView::presentRestoreConfirmation);
            break;
        case P::recoveryDiscardSnap:
            if (c.recoveryDiscardSnap())
                QTimer::singleShot(0, this, &EditorView::presentDiscardConfirmation);
            break;
        case P::showNEUTRINOFolderAlert:
            if (c.showNEUTRINOFolderAlert())
                QTimer::singleShot(0, this, &EditorView::presentNEUTRINOFolderAlert);
            break;
        case P::isDragTargeted:
            // The geometry is set before the overlay becomes visible, so it covers the pane from
            // its first frame.
            m_dropZone->setGeometry(m_pane->rect());
            m_dropZone->setVisible(c.isDragTargeted());
            m_dropZone->raise();
            break;
        default:
            break;
        }
    });
}

// The values go in before the row is shown: setValues resizes the card, and the row places it by
// that size.
void EditorView::updateStaleBanner()
{
    const F0StaleBannerModel::State &state = m_staleModel->state();
    // A leaving card keeps the counts it showed.
    if (state.visible)
        m_staleBanner->setValues(state.staleCount, state.gapSeconds);
    m_staleRow->setShown(state.visible);
}

void EditorView::presentErrorAlert()
{
    // The flag is read again because the call was queued. If it rose twice before the event loop
    // ran, two calls wait: the first informs and clears it, the second returns here.
    if (!m_controller->showImportError())
        return;
    // One error, so the title reads in the singular where a language has one.
    m_prompts->inform(AppLanguage::shared().localizedIn(QStringLiteral("alert-title"), QStringLiteral("エラー")),
                      m_controller->importErrorMsg());
    m_controller->setShowImportError(false);
}

void EditorView::presentSynthesisAlert()
{
    if (!m_controller->quickSynthFailed())
        return;
    m_prompts->inform(text("合成エラー"), m_controller->quickSynthFailMsg());
    // Cleared after inform has returned, so the message is still the one that belongs to the flag
    // while it is read.
    m_controller->setQuickSynthFailed(false);
}

void EditorView::presentSynthesisNotice()
{
    if (!m_controller->synthesisNoticeShown())
        return;
    m_prompts->note(text("合成完了"), m_controller->synthesisNoticeMsg());
    m_controller->setSynthesisNoticeShown(false);
}

// Opens the prompt unless one is already on screen. The dialog and the controller's field are kept
// in step from both sides: clearing the field hides the dialog, and finishing the dialog clears
// the field.
void EditorView::presentSnapshotPrompt()
{
    if (m_snapshotPrompt && m_snapshotPrompt->isVisible())
        return;
    // A prompt that was hidden rather than closed still exists, since WA_DeleteOnClose acts on
    // closing; it is replaced with a fresh one.
    delete m_snapshotPrompt;
    m_snapshotPrompt = new SnapshotPrompt(*m_controller, this);
    m_snapshotPrompt->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_snapshotPrompt, &QDialog::finished, this, [this] {
        // The field may already be down when an action in the prompt cleared it, so it is written
        // just when the user closed the dialog with it still set.
        if (m_controller->showSnapshotPrompt())
            m_controller->setShowSnapshotPrompt(false);
    });
    m_snapshotPrompt->open();
}

// Follows the pattern of presentSnapshotPrompt: a visible sheet is kept, a hidden one is replaced,
// and finishing it clears the field.
void EditorView::presentHistory()
{
    if (m_historyView && m_historyView->isVisible())
        return;
    delete m_historyView;
    m_historyView = new AutoSaveHistoryView(*m_controller, *m_prompts, this);
    m_historyView->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_historyView, &QDialog::finished, this, [this] { m_controller->setShowHistory(false); });
    m_historyView->open();
}

void EditorView::presentRestoreConfirmation()
{
    // A copy, so the snapshot named in the question is the one restored even if the controller's
    // field changes before the answer comes.
    const std::optional<AutoSaveSnapshot> snapshot = m_controller->recoveryRestoreSnap();
    if (!snapshot)
        return;
    const int answer = m_prompts->ask(
        text("前回の作業を復元しますか？"), text("前回の作業を復元しますか？"),
        EditorController::recoveryRestoreMessage(*snapshot),
        {{text("復元"), QMessageBox::DestructiveRole}, {text("キャンセル"), QMessageBox::RejectRole}}, 1);
    // The answer is a position in the button list: 0 is the restore button. Any other result
    // clears the field, which withdraws the request.
    if (answer == 0)
        m_controller->confirmRecoveryRestore(*snapshot);
    else
        m_controller->setRecoveryRestoreSnap(std::nullopt);
}

void EditorView::presentDiscardConfirmation()
{
    const std::optional<AutoSaveSnapshot> snapshot = m_controller->recoveryDiscardSnap();
    if (!snapshot)
        return;
    // Counted once before asking, so the message and the title of the discard-all button give the
    // same number.
    const qsizetype count = m_state.recoverableSnapshots().size();
    const int answer = m_prompts->ask(
        text("未保存セッションを破棄しますか？"), text("未保存セッションを破棄しますか？"),
        EditorController::recoveryDiscardMessage(*snapshot, count),
        {{EditorController::recoveryDiscardAllTitle(count), QMessageBox::DestructiveRole},
         {text("この1件だけ破棄"), QMessageBox::AcceptRole},
         {text("キャンセル"), QMessageBox::RejectRole}},
        2);
    // 0 discards all candidates, 1 just the snapshot copied above, and anything else clears the
    // pending request and leaves the candidates alone.
    if (answer == 0)
        m_controller->discardAllRecoveryCandidates();
    else if (answer == 1)
        m_controller->discardRecoveryCandidate(*snapshot);
    else
        m_controller->setRecoveryDiscardSnap(std::nullopt);
}

void EditorView::presentNEUTRINOFolderAlert()
{
    if (!m_controller->showNEUTRINOFolderAlert())
        return;
    const int answer = m_prompts->ask(
        text("合成エラー"), text("合成エラー"), EditorController::noNEUTRINOFolderMessage(),
        {{text("設定を開く"), QMessageBox::AcceptRole}, {text("閉じる"), QMessageBox::RejectRole}},
        1);
    // The flag goes down before the settings open, so the alert is over for the controller
    // whichever button was chosen.
    m_controller->setShowNEUTRINOFolderAlert(false);
    if (answer == 0)
        m_controller->showSettings();
}

void EditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Passes on whether the window is active right now, because event() drops activation changes
    // that arrive while the view is not visible.
    m_controller->editorDidAppear(isActiveWindow());
}

void EditorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising sends a spontaneous hide: the editor is still the song's,
    // and the menus and the AI channel keep reaching it.
    if (event->spontaneous())
        return;
    m_controller->editorDidDisappear();
}

bool EditorView::event(QEvent *event)
{
    // The window's activation reaches the widgets inside it as
    // WindowActivate and WindowDeactivate; ActivationChange goes to the
    // window alone, never down here.
    const QEvent::Type type = event->type();
    // A hidden view stays silent here; showEvent reports the activation when it appears. The event
    // still goes on to QWidget in both cases.
    if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) && isVisible())
        m_controller->activeStateChanged(type == QEvent::WindowActivate);
    return QWidget::event(event);
}

void EditorView::dragEnterEvent(QDragEnterEvent *event)
{
    // The pane is a direct child, so its geometry and the event position share this view's
    // coordinates. Files over the toolbar or a banner are refused.
    if (!carriesFiles(event->mimeData()) || !m_pane->geometry().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_controller->setIsDragTargeted(true);
}

// Tests the position again on each move: sliding from the pane up to the toolbar hides the drop
// zone, and sliding back shows it.
void EditorView::dragMoveEvent(QDragMoveEvent *event)
{
    const bool over = carriesFiles(event->mimeData()) &&
                      m_pane->geometry().contains(event->position().toPoint());
    m_controller->setIsDragTargeted(over);
    if (over)
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    m_controller->setIsDragTargeted(false);
}

void EditorView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the drop zone has to be taken down here, whatever
    // becomes of the files.
    m_controller->setIsDragTargeted(false);
    // The tests run left to right, so handleFileDrop sees the URLs only for a drop on the pane; if
    // it returns false, the drop is reported as ignored.
    if (!carriesFiles(event->mimeData()) || !m_pane->geometry().contains(event->position().toPoint()) ||
        !m_controller->handleFileDrop(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void EditorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

bool EditorView::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the overlay on the pane's full area. The event is watched, not consumed, so the pane
    // still handles its own resize.
    if (watched == m_pane && event->type() == QEvent::Resize)
        m_dropZone->setGeometry(m_pane->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace orvel
