#pragma once

#include "base/bounded_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfoList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace orvel {

class AudioEngine;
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

    // The one sound output every player joins (the voice preview too);
    // standard() makes it, and a missing device factory makes it when none.
    std::shared_ptr<AudioEngine> audioEngine;
    // Frames per second of the screen the playhead moves on.
    double displayRefreshRate = 60.0;

    // Devices; a missing factory gives the real device on audioEngine.
    std::function<std::unique_ptr<WAVPlayer>()> makeWAVPlayer;
    std::function<std::unique_ptr<MIDIPreviewPlayer>()> makeMIDIPreviewPlayer;
    std::function<std::unique_ptr<Metronome>()> makeMetronome;
    std::function<std::unique_ptr<MIDIInputManager>()> makeMIDIInputManager;

    // The voice colour store fed by voice scans; none: the shared one.
    VoiceColorStore *voiceColors = nullptr;
    // Clean up when the application quits (QCoreApplication::aboutToQuit).
    bool observeTermination = true;
    // Told the name of each start-up and quit step as it begins, so a test
    // can see their order; none in the application.
    std::function<void(const char *step)> traceStep;

    // What the state reads from outside: the settings file (config.json),
    // the recent list and the take history in the user defaults, and the
    // autosave folders' listings. A missing one reads the real file, store
    // or folder; a test wraps them to see what start-up reads when.
    std::function<BoundedFile::Result(const QString &path, int64_t maxBytes)> readFile;
    std::function<QVariant(const QString &key)> readDefault;
    std::function<QFileInfoList(const QString &folder, QDir::Filters kinds)> listFolder;
    // The bytes the file system of `folder` has free for this user; none
    // when it cannot be told. Asked off the main thread, before a live mix
    // is written. A missing one asks the file system.
    std::function<std::optional<int64_t>(const QString &folder)> freeBytes;

    static AppStateEnvironment standard();

    // Gives every missing device factory the real device: FluidSynth preview
    // player and metronome, libsndfile take player (all on audioEngine) and
    // RtMidi input.
    void fillMissingDevices();
    // Gives every missing read the real one (readDefault reads `defaults`,
    // freeBytes the file system).
    void fillMissingReads();
};

} // namespace orvel
