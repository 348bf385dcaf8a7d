#pragma once
// An editor controller over the test's own application state, scripted
// prompts, a Music folder in the temporary folder and, when a test sings,
// the stand-in NEUTRINO.
#include "app/editor_controller/editor_controller.h"
#include "app_state_fixture.h"
#include "fake_user_prompts.h"
#include "model/song_file.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace orvel::testing {

// A track with notes at ticks 480 and 960 of `pitch`, sung by `voice`.
inline MusicTrack sungTrack(const QString &name, const QString &voice, int64_t pitch = 69,
                            const QString &lyric = QStringLiteral("ら"))
{
    MusicTrack track;
    track.name = name;
    track.characterName = voice;
    track.notes = {NoteEvent(480, 480, pitch, 100, lyric),
                   NoteEvent(960, 480, pitch + 2, 100, QStringLiteral("ら"))};
    return track;
}

inline MusicDocument songOf(const QString &title, QList<MusicTrack> tracks)
{
    MusicDocument song;
    song.title = title;
    song.tracks = std::move(tracks);
    return song;
}

class EditorControllerFixture : public AppStateFixture {
  protected:
    ~EditorControllerFixture() override
    {
        // A run still going is cancelled so no stand-in outlives the test.
        if (controller && state && state->isSynthesizing()) {
            controller->cancelRunningSynthesis();
            waitForRun(10'000);
        }
        controller.reset();
    }

    QString music() const { return scratch(QStringLiteral("Music")); }

    // The controller; the state is made first when there is none. The folder
    // check answers `health`.
    EditorController &makeController()
    {
        if (!state)
            makeState();
        EditorController::Environment env;
        env.musicFolder = music();
        env.neutrinoHealth = [this](const QString &folder) {
            healthAsked.append(folder);
            return health;
        };
        env.songReader = songReader;
        controller = std::make_unique<EditorController>(*state, prompts, env);
        return *controller;
    }

    // NEUTRINO is the stand-in with its voice TestVoiceA.
    void useStandIn(const QString &voice = QStringLiteral("TestVoiceA"))
    {
        state->editConfig([&](NEUTRINOConfig &c) {
            c.neutrinoDirectory = QStringLiteral(ORVEL_FAKE_NEUTRINO);
            c.selectedCharacterName = voice;
            c.numThreads = 1;
        });
    }

    // The song in the editor, clean, with the home panel closed.
    void openSong(MusicDocument song)
    {
        PianoRollViewModel &vm = state->pianoRollVM();
        vm.setDocument(std::move(song));
        vm.resetUndoHistory();
        vm.setIsDirty(false);
        state->setShowHome(false);
    }

    bool waitForRun(int timeoutMs = 120'000)
    {
        QElapsedTimer clock;
        clock.start();
        while (state->isSynthesizing() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return !state->isSynthesizing();
    }

    // Processes events until the condition holds, at most timeoutMs. The
    // answer that ended the wait is the one given: asked once more, the
    // condition could read otherwise (a program of a run, seen a moment
    // ago, may have ended since).
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30'000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() >= timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    // Runs the loop until the song file's save under way has landed.
    bool waitForSave(int timeoutMs = 30'000)
    {
        return waitUntil([this] { return !state->songSaver().isUnderWay(); }, timeoutMs);
    }

    // Waits for the song an open or a restore reads off the window's thread
    // to land, fail or be called off; at once when none is read.
    bool waitForSongRead(int timeoutMs = 30'000)
    {
        return waitUntil([this] { return !state->songRead(); }, timeoutMs);
    }

    // An open as the menus ask for it, waited for to its end.
    void openAndWait(const QUrl &url)
    {
        controller->open(url);
        EXPECT_TRUE(waitForSongRead()) << url.toString().toStdString();
    }

    // An all-tracks mixdown started from the menu, or for the AI channel
    // into the job returned.
    std::shared_ptr<AIMixdownJob> startMixdown(bool forAI)
    {
        auto job = std::make_shared<AIMixdownJob>(MixdownKind::allTracks);
        if (forAI)
            controller->runMixdownForAI(job);
        else
            controller->startSynthesis(MixdownKind::allTracks);
        return job;
    }

    // How an ended run's failure reached the one who asked: the AI job
    // finished unsucceeded, with `message` for its refusal, `wavPath` for its
    // WAV and nothing shown in the window; else the window's failure alert.
    void expectFailureReported(bool forAI, const AIMixdownJob &job, const QString &message,
                               const std::optional<QString> &wavPath = std::nullopt)
    {
        if (forAI) {
            EXPECT_TRUE(job.finished);
            EXPECT_FALSE(job.succeeded);
            EXPECT_EQ(job.wavPath, wavPath);
            EXPECT_EQ(job.refusal, message);
            EXPECT_FALSE(controller->quickSynthFailed());
        } else {
            EXPECT_TRUE(controller->quickSynthFailed());
            EXPECT_EQ(controller->quickSynthFailMsg(), message);
        }
    }

    std::string logText() const
    {
        return state ? state->synthesisLog().join(QLatin1Char('\n')).toStdString() : std::string();
    }

    // The run folders made in the Music folder, by name.
    QStringList runFolders() const
    {
        return QDir(music()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString writeSongFile(const QString &name, const MusicDocument &song)
    {
        const QString path = scratch(name);
        EXPECT_FALSE(SongFile::writeToPath(song, path).has_value());
        return path;
    }

    QByteArray bytesOf(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeUserPrompts prompts;
    NEUTRINOInstallationFinder::ConfiguredPathHealth health{
        NEUTRINOInstallationFinder::ConfiguredPathHealth::Kind::Ok, {}, {}};
    QStringList healthAsked;
    // What opens read files with; none: the import dispatcher.
    std::function<ScoreImportResult(const QString &path)> songReader;
    std::unique_ptr<EditorController> controller;
};

} // namespace orvel::testing
