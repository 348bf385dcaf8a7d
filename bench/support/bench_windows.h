#pragma once

// The program's own windows over a long song, built as the program builds
// them: an application state, the shell with its menu commands, a main
// window with the editor and its track view (1600 x 1000), the floating
// piano roll with the note inspector open (1900 x 1150), the issues window
// and the mixer, all shown. The song (16 tracks, plainSong) is opened from
// its file through the editor's own open command.
//
// What differs from a user's start, so that runs compare: the state's
// folders and user defaults live in a temporary folder, no first-run sheet
// or update check comes up, autosave is off (a snapshot of a long song in
// the middle of a line would be that line's figure), and sound goes to the
// silent output on a steady clock rather than to a device, whose opening
// differs from machine to machine.
//
// One set of windows serves the whole process: the application's window
// controllers are shared, so a second set would take over the first one's
// panels. Asking for another song size opens that song in the same windows.

#include "support/main_thread_meter.h"

#include <QPointF>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>

class QWidget;

namespace orvel {

class AppShell;
class AppState;
class IssuesWindowView;
class MainWindow;
class MixerView;
class PianoRollCanvasHost;
class PianoRollCanvasView;
class PianoRollEditorPanel;
class PianoRollPanel;
class PianoRollView;
class PianoRollViewModel;

namespace bench {

// Closes the piano roll, mixer and issues windows the program shares among
// its main windows: they hold the state they were shown for, and go before
// it.
void closeSharedPanels();

class BenchWindows {
  public:
    static constexpr int kTracks = 16;
    static constexpr int kMainWidth = 1600;
    static constexpr int kMainHeight = 1000;
    static constexpr int kRollWidth = 1900;
    static constexpr int kRollHeight = 1150;

    // The windows with a song of `notes` notes open, made on first use.
    // Null when they could not be made (the reason is printed).
    static BenchWindows *over(int notes);
    // Closes every window and ends the state, when they were made.
    static void closeAll();

    ~BenchWindows();

    int notes() const { return m_notes; }
    AppState &state() const { return *m_state; }
    AppShell &shell() const { return *m_shell; }
    PianoRollViewModel &model() const;
    MainThreadMeter &meter() { return *m_meter; }

    MainWindow *mainWindow() const { return m_main; }
    PianoRollView *trackView() const;
    PianoRollPanel *rollPanel() const;
    PianoRollEditorPanel *editorPanel() const;
    PianoRollCanvasHost *canvasHost() const;
    PianoRollCanvasView *canvas() const;
    QWidget *issuesWindow() const;
    IssuesWindowView *issuesView() const;
    QWidget *mixerPanel() const;
    MixerView *mixer() const;

    // The issues window lists the issues of the song as it is now, every
    // one: the check of this very song has landed and the list holds it.
    bool issuesListed() const;

    // The open song's file, where a save writes it.
    QString songPath() const;

    // Puts the editor where every line starts from: nothing playing, the
    // current track `track`, nothing selected, the default zoom, the view
    // a fixed way into the song with the piano roll's window active, and
    // the loop idle. False when the loop did not settle.
    bool startLine(int track = 3);

  private:
    BenchWindows();
    bool build();
    bool open(int notes);

    QTemporaryDir m_dir;
    int m_notes = 0;
    std::map<int, QString> m_songFiles;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<AppShell> m_shell;
    MainWindow *m_main = nullptr;
    std::unique_ptr<MainThreadMeter> m_meter;
    // Where each line starts the piano roll: the zoom and view of the song
    // as it opened.
    double m_pixelsPerBeat = 0;
    double m_noteHeight = 0;
    QPointF m_viewOrigin;
};

} // namespace bench
} // namespace orvel
