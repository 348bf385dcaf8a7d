#pragma once

#include "editor/editor_key_action.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace orvel {

class AppState;
class MIDIPreviewPlayer;
class PianoRollViewModel;

// The editor's keyboard shortcuts for the whole application: an event
// filter on the application that sees each key press where it first
// arrives, the window, before any widget does. Space, Home and the arrows
// act in every window; the editing keys only in the piano-roll panel. A key
// passes untouched while the user types, a sheet or the lyric popover is
// up, the home panel shows, or it goes to the parameters, synthesis-log or
// settings window. Keys are never logged.
class EditorKeyFilter : public QObject {
    Q_OBJECT

  public:
    EditorKeyFilter(AppState &app, PianoRollViewModel &model, MIDIPreviewPlayer &player,
                    QObject *parent = nullptr);

    // What a key press in `window` would do, the pass rules applied.
    EditorKeyAction decide(QWidget *window, const QKeyEvent &event) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool letsPass(QWidget *window, const QKeyEvent &event) const;
    void perform(const EditorKeyAction &action);

    QPointer<AppState> m_app;
    QPointer<PianoRollViewModel> m_model;
    QPointer<MIDIPreviewPlayer> m_player;
};

// The key as the key map reads it.
EditorKey editorKey(const QKeyEvent &event, bool inPianoRollPanel);

} // namespace orvel
