#pragma once

#include <QWidget>

#include <functional>

class QComboBox;

namespace orvel {

class AppState;
class EditorPopoverTracker;
class PianoRollViewModel;
class StudioLabel;
class StudioSymbolButton;
class ToolButton;
class UndoRedoButton;

// The row above the piano-roll toolbar: undo and redo with their history,
// the grid and the pencil's note length, the transport buttons, the
// metronome and loop switches and, while a loop range exists, the capsule
// that shows its length and clears it. It keeps no state of its own: it
// reads the editing model and the metronome whenever they change, and the
// host hands in the playback actions and the playing flag.
class EditorTransportBar : public QWidget {
    Q_OBJECT

  public:
    EditorTransportBar(PianoRollViewModel &model, AppState &app, QWidget *parent = nullptr);

    std::function<void()> onPlay;
    std::function<void()> onStop;
    std::function<void()> onGoToStart;
    std::function<void()> onPrevBar;
    std::function<void()> onNextBar;
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

    UndoRedoButton *undoButton() const { return m_undo; }
    UndoRedoButton *redoButton() const { return m_redo; }
    QComboBox *gridPicker() const { return m_grid; }
    QComboBox *lengthPicker() const { return m_length; }
    QWidget *goToStartButton() const;
    QWidget *prevBarButton() const;
    QWidget *playButton() const;
    QWidget *nextBarButton() const;
    ToolButton *metronomeButton() const { return m_metronome; }
    ToolButton *loopButton() const { return m_loop; }
    // Present only while a loop range exists.
    QWidget *loopCapsule() const { return m_capsule; }
    QString loopCapsuleText() const;
    QWidget *loopClearButton() const;
    EditorPopoverTracker &popovers() const { return *m_popovers; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void refresh();
    // Each edit, undo and redo announces the song and both stacks: each
    // announcement sets again only what it changes.
    void refreshUndo();
    void refreshRedo();
    void refreshPickers();
    void refreshMetronome();
    void refreshLoop();

    PianoRollViewModel &m_model;
    AppState &m_app;
    bool m_playing = false;
    EditorPopoverTracker *m_popovers = nullptr;
    UndoRedoButton *m_undo = nullptr;
    UndoRedoButton *m_redo = nullptr;
    QComboBox *m_grid = nullptr;
    QComboBox *m_length = nullptr;
    QList<StudioSymbolButton *> m_transport;
    QWidget *m_play = nullptr;
    ToolButton *m_metronome = nullptr;
    ToolButton *m_loop = nullptr;
    QWidget *m_capsule = nullptr;
};

} // namespace orvel
