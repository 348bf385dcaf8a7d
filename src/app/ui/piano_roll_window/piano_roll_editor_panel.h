#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QDialog;
class QPropertyAnimation;
class QVBoxLayout;

namespace orvel {

class AppState;
class EditorTransportStrip;
class MainRollPane;
class NoteInspectorView;
class PianoRollToolbar;
class PianoRollViewModel;
class StudioButton;
class StudioLabel;
class StudioSymbolButton;

// Pieces of the editor column that other windows provide.
struct EditorPanelHooks {
    // The toolbar's issue counter: opens the issues window.
    std::function<void(PianoRollViewModel &)> openIssues;
    // The lyric row's clean-up button: opens the clean-up window.
    std::function<void(PianoRollViewModel &)> openCleanup;
    // The bulk lyric sheet and the clean-up help, each made over `parent`
    // when its flag turns on and shown window-modal. Without a factory the
    // flag is left alone (another view may present that sheet).
    std::function<QDialog *(QWidget *parent, PianoRollViewModel &)> makeBulkLyricSheet;
    std::function<QDialog *(QWidget *parent)> makeCleanupHelpSheet;
};

// The content of the floating piano-roll window: one column of transport
// strip, track header, toolbar, lyric row and roll pane, with the note
// inspector sliding in beside it. It takes a song or score file dropped on
// it to the editor, and hangs the bulk lyric, clean-up help and shortcut
// sheets on its window, each bound both ways to its flag.
class PianoRollEditorPanel : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kInspectorWidth = 260;
    static constexpr int kInspectorSlideMilliseconds = 180;

    PianoRollEditorPanel(AppState &app, bool showsTransport, EditorPanelHooks hooks,
                         QWidget *parent = nullptr);
    ~PianoRollEditorPanel() override;

    EditorTransportStrip *transportStrip() const { return m_strip; }
    PianoRollToolbar *toolbar() const { return m_toolbar; }
    MainRollPane *rollPane() const { return m_pane; }
    NoteInspectorView *inspector() const { return m_inspector; }
    QWidget *inspectorSlot() const { return m_inspectorSlot; }
    QPropertyAnimation *inspectorAnimation() const { return m_inspectorAnimation; }

    // Track header.
    QWidget *trackDot() const { return m_dot; }
    QString trackDotColorHex() const { return m_dotHex; }
    StudioLabel *trackName() const { return m_trackName; }
    StudioLabel *voiceLabel() const { return m_voice; }
    StudioLabel *noteCount() const { return m_noteCount; }

    // Lyric row.
    StudioButton *bulkInputButton() const { return m_bulk; }
    StudioSymbolButton *cleanupButton() const { return m_cleanup; }
    StudioSymbolButton *cleanupHelpButton() const { return m_help; }
    StudioLabel *selectionReadout() const { return m_selection; }

    bool showCleanupHelp() const { return m_showCleanupHelp; }
    void setShowCleanupHelp(bool show);
    // The sheets while they are up.
    QDialog *shortcutSheet() const;
    QDialog *bulkLyricSheet() const;
    QDialog *cleanupHelpSheet() const;

    bool isDropTargeted() const { return m_dropTargeted; }
    // Opens the first local file of a drop through the editor's recent-file
    // command on the next turn; false when the list holds no local file.
    bool openDroppedURLs(const QList<QUrl> &urls);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    class FlagSheet;

    QWidget *makeTrackHeader();
    QWidget *makeLyricRow();
    QWidget *makeInspector();
    void refreshHeader();
    void refreshSelection();
    void followInspectorFlag(bool animated);
    void makeRoomForInspector();
    void setDropTargeted(bool targeted);

    AppState &m_app;
    PianoRollViewModel &m_model;
    EditorPanelHooks m_hooks;
    EditorTransportStrip *m_strip = nullptr;
    PianoRollToolbar *m_toolbar = nullptr;
    MainRollPane *m_pane = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_dot = nullptr;
    QString m_dotHex;
    StudioLabel *m_trackName = nullptr;
    StudioLabel *m_voice = nullptr;
    StudioLabel *m_noteCount = nullptr;
    StudioButton *m_bulk = nullptr;
    StudioSymbolButton *m_cleanup = nullptr;
    StudioSymbolButton *m_help = nullptr;
    StudioLabel *m_selection = nullptr;
    QWidget *m_inspectorSlot = nullptr;
    QVBoxLayout *m_column = nullptr;
    NoteInspectorView *m_inspector = nullptr;
    QPropertyAnimation *m_inspectorAnimation = nullptr;
    QWidget *m_dropOverlay = nullptr;
    bool m_showCleanupHelp = false;
    bool m_dropTargeted = false;
    FlagSheet *m_shortcutSheet = nullptr;
    FlagSheet *m_bulkSheet = nullptr;
    FlagSheet *m_helpSheet = nullptr;
};

} // namespace orvel
