#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace orvel {

class WAVPlayer;
class MIDIPreviewPlayer;
class Metronome;
class MIDIInputManager;
class VoiceColorStore;

// Everything the application state takes from its surroundings, so tests can
// point it at a temporary folder, a fake clock, fake players and a Trash of
// their own. standard() is what the application uses.
struct AppStateEnvironment {
    // Orvel's data folder: config.json, autosave.json, AutoSaves/, NEUTRINO/.
    QString supportFolder;
    // The user defaults (take history, recent files, editor choices).
    std::shared_ptr<QSettings> defaults;
    // The folder that may carry a shipped NEUTRINO folder (share/orvel of the
    // install prefix); empty when there is none.
    QString resourcesFolder;

    std::function<QDateTime()> now;
    std::function<bool(const QString &path)> moveToTrash;
    // Runs `work` on the main thread after `milliseconds` (0: the next turn
    // of the event loop). Tests replace it with a queue they drain.
    std::function<void(int milliseconds, std::function<void()> work)> schedule;

    // Devices; a missing factory gives a silent stand-in.
    std::function<std::unique_ptr<WAVPlayer>()> makeWAVPlayer;
    std::function<std::unique_ptr<MIDIPreviewPlayer>()> makeMIDIPreviewPlayer;
    std::function<std::unique_ptr<Metronome>()> makeMetronome;
    std::function<std::unique_ptr<MIDIInputManager>()> makeMIDIInputManager;

    // The voice colour store fed by voice scans; none: the shared one.
    VoiceColorStore *voiceColors = nullptr;
    // Clean up when the application quits (QCoreApplication::aboutToQuit).
    bool observeTermination = true;

    static AppStateEnvironment standard();
};

// The stand-ins used for a missing device factory: they keep the state the
// application reads (file, position, playing, mode) and make no sound.
std::unique_ptr<WAVPlayer> makeSilentWAVPlayer();
std::unique_ptr<MIDIPreviewPlayer> makeSilentMIDIPreviewPlayer();
std::unique_ptr<Metronome> makeSilentMetronome();
std::unique_ptr<MIDIInputManager> makeSilentMIDIInputManager();

} // namespace orvel
