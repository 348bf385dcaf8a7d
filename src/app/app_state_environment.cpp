/*
 * Gathers what the application state needs from its surroundings into one value, with the real
 * system behind it. standard() fills in the folders, stored defaults, clock, trash and scheduler
 * itself, then leaves the device factories and the outside reads to the two fill methods. Those
 * assign only members that are still empty, so a caller can set its own first and have the rest
 * completed. The lambdas copy the defaults, the engine and the refresh rate when they are made, so
 * these must be set before the fill methods run; a later change to the members does not reach
 * them.
 */
#include "app/app_state_environment.h"

#include "app/autosave/auto_save_manager.h"
#include "audio/audio_engine.h"
#include "audio/fluid_synth_metronome.h"
#include "audio/fluid_synth_preview_player.h"
#include "audio/rt_midi_input_manager.h"
#include "audio/sndfile_wav_player.h"
#include "base/support_folder.h"
#include "base/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>
#include <QTimer>
#include <QVariant>

namespace orvel {
namespace {

// The refresh rate of the primary screen when the application has one
// (read through Qt's properties: this layer links no GUI module), else 60.
double primaryScreenRefreshRate()
{
    QObject *application = QCoreApplication::instance();
    if (!application)
        return 60.0;
    const QVariant screen = application->property("primaryScreen");
    const QObject *object = screen.value<QObject *>();
    // A missing property gives an invalid QVariant, hence a null object and a rate of 0.0, so each
    // failed step ends in the same fallback: 144 stays 144, while 0.0 becomes 60.
    const double rate = object ? object->property("refreshRate").toDouble() : 0.0;
    return rate >= 1.0 ? rate : 60.0;
}

} // namespace

AppStateEnvironment AppStateEnvironment::standard()
{
    AppStateEnvironment env;
    env.supportFolder = SupportFolder::path();
    env.defaults = openUserDefaults();
    // With the program in /usr/bin this gives /usr/share/orvel. If that is no folder,
    // resourcesFolder stays empty, which means nothing is shipped.
    const QString prefixShare =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvel"));
    if (QFileInfo(prefixShare).isDir())
        env.resourcesFolder = prefixShare;
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    env.moveToTrash = [](const QString &path) { return QFile::moveToTrash(path); };
    env.schedule = [](int milliseconds, std::function<void()> work) {
        // The application object is the timer's context, so the work runs in its thread and is
        // dropped if the object is gone by then.
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(work));
    };
    env.audioEngine = std::make_shared<AudioEngine>();
    env.displayRefreshRate = primaryScreenRefreshRate();
    env.fillMissingDevices();
    env.fillMissingReads();
    return env;
}

void AppStateEnvironment::fillMissingReads()
{
    if (!readFile)
        readFile = [](const QString &path, int64_t maxBytes) { return BoundedFile::read(path, maxBytes); };
    if (!readDefault) {
        readDefault = [settings = defaults](const QString &key) {
            // Without a settings store the answer is an invalid QVariant, the same as for a key
            // that was never stored.
            return settings ? settings->value(key) : QVariant();
        };
    }
    if (!listFolder)
        listFolder = AutoSaveManager::Environment::listVisible;
    if (!freeBytes) {
        freeBytes = [](const QString &folder) -> std::optional<int64_t> {
            const QStorageInfo volume(folder);
            if (!volume.isValid() || volume.bytesAvailable() < 0)
                return std::nullopt;
            return int64_t(volume.bytesAvailable());
        };
    }
}

void AppStateEnvironment::fillMissingDevices()
{
    // With all four factories supplied no engine is created here, so a caller with its own devices
    // opens no sound output through this method.
    if (makeWAVPlayer && makeMIDIPreviewPlayer && makeMetronome && makeMIDIInputManager)
        return;
    if (!audioEngine)
        audioEngine = std::make_shared<AudioEngine>();
    // The factories hold this copy and not the struct, so they stay valid when the struct is
    // copied or destroyed, and they all share one engine.
    const std::shared_ptr<AudioEngine> engine = audioEngine;
    const double refreshRate = displayRefreshRate;
    if (!makeWAVPlayer) {
        makeWAVPlayer = [engine]() -> std::unique_ptr<WAVPlayer> {
            return std::make_unique<SndfileWAVPlayer>(SndfileWAVPlayer::Options{engine});
        };
    }
    if (!makeMIDIPreviewPlayer) {
        makeMIDIPreviewPlayer = [engine, refreshRate]() -> std::unique_ptr<MIDIPreviewPlayer> {
            FluidSynthPreviewPlayer::Options options;
            options.engine = engine;
            options.displayRefreshRate = refreshRate;
            return std::make_unique<FluidSynthPreviewPlayer>(std::move(options));
        };
    }
    if (!makeMetronome) {
        makeMetronome = [engine]() -> std::unique_ptr<Metronome> {
            FluidSynthMetronome::Options options;
            options.engine = engine;
            return std::make_unique<FluidSynthMetronome>(std::move(options));
        };
    }
    if (!makeMIDIInputManager) {
        makeMIDIInputManager = []() -> std::unique_ptr<MIDIInputManager> {
            return std::make_unique<RtMidiInputManager>();
        };
    }
}

} // namespace orvel
