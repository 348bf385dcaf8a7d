#pragma once

#include <QWidget>

namespace orvel {

class AppState;
class EditorTransportBar;
class MIDIPreviewPlayer;
class PianoRollViewModel;

// The transport bar with the editor's playback actions: play from the
// playhead (inside an active loop), stop, go to the start (the loop start
// while a loop is active), one bar back and one bar on.
class EditorTransportStrip : public QWidget {
    Q_OBJECT

  public:
    EditorTransportStrip(AppState &app, PianoRollViewModel &model, MIDIPreviewPlayer &player,
                         QWidget *parent = nullptr);

    EditorTransportBar *bar() const { return m_bar; }

  private:
    EditorTransportBar *m_bar = nullptr;
};

} // namespace orvel
