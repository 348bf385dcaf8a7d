#pragma once

#include "app/editor_controller/editor_controller.h"
#include "app/ui/autosave/auto_save_history_view.h"
#include "app/ui/main_window/snapshot_prompt.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvel {

class AppState;
class AutoSaveHistoryView;
class DialogUserPrompts;
class DropZoneOverlay;
class EditorToolbar;
class F0StaleBanner;
class F0StaleBannerRow;
class F0StaleBannerModel;
class RecoveryBanner;
class SongReadBanner;
class SnapshotPrompt;

// The editing screen of a main window: the toolbar row, the recovery banner,
// the row of the stale pitch-curve warning and the editor pane (the piano
// roll, with the drop zone over it while files are dragged in), on the
// editor background. It owns the window's EditorController and answers its
// questions with dialogs over this window; the alerts, the snapshot prompt,
// the history sheet and the recovery confirmations follow the controller's
// fields. Showing, hiding and window activation are passed to the
// controller, which registers the command bundles.
class EditorView : public QWidget {
    Q_OBJECT

  public:
    using PaneContentFactory = std::function<QWidget *(QWidget *parent)>;

    explicit EditorView(AppState &state, QWidget *parent = nullptr);
    // With the controller's surroundings given (tests, a second window).
    EditorView(AppState &state, EditorController::Environment environment, QWidget *parent = nullptr);
    ~EditorView() override;

    EditorController &controller() const { return *m_controller; }
    DialogUserPrompts &prompts() const { return *m_prompts; }

    // What the pane shows; until one is set, the piano-roll canvas host.
    // The previous content is deleted.
    void setPaneContentFactory(PaneContentFactory factory);
    QWidget *paneContent() const { return m_paneContent; }
    QWidget *pane() const { return m_pane; }

    EditorToolbar *toolbar() const { return m_toolbar; }
    RecoveryBanner *recoveryBanner() const { return m_recoveryBanner; }
    SongReadBanner *songReadBanner() const { return m_songReadBanner; }
    F0StaleBannerRow *staleBannerRow() const { return m_staleRow; }
    F0StaleBanner *staleBanner() const { return m_staleBanner; }
    F0StaleBannerModel &staleBannerModel() const { return *m_staleModel; }
    DropZoneOverlay *dropZone() const { return m_dropZone; }
    SnapshotPrompt *snapshotPrompt() const { return m_snapshotPrompt; }
    AutoSaveHistoryView *historyView() const { return m_historyView; }

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void observeController();
    void updateStaleBanner();
    void presentErrorAlert();
    void presentSynthesisAlert();
    void presentSynthesisNotice();
    void presentSnapshotPrompt();
    void presentHistory();
    void presentRestoreConfirmation();
    void presentDiscardConfirmation();
    void presentNEUTRINOFolderAlert();

    AppState &m_state;
    std::unique_ptr<DialogUserPrompts> m_prompts;
    std::unique_ptr<EditorController> m_controller;
    std::unique_ptr<F0StaleBannerModel> m_staleModel;
    EditorToolbar *m_toolbar = nullptr;
    RecoveryBanner *m_recoveryBanner = nullptr;
    SongReadBanner *m_songReadBanner = nullptr;
    F0StaleBannerRow *m_staleRow = nullptr;
    F0StaleBanner *m_staleBanner = nullptr;
    QWidget *m_pane = nullptr;
    QWidget *m_paneContent = nullptr;
    DropZoneOverlay *m_dropZone = nullptr;
    QPointer<SnapshotPrompt> m_snapshotPrompt;
    QPointer<AutoSaveHistoryView> m_historyView;
};

} // namespace orvel
