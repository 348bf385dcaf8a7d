#include "app/app_state.h"

#include "app_state_fixture.h"
#include "wav_bytes.h"

#include "app/lifecycle/program_end.h"
#include "app/lifecycle/staged_leftovers.h"
#include "app/single_instance.h"
#include "app/lifecycle/termination_signals.h"
#include "model/log_capture.h"
#include "base/staging_folders.h"
#include "synthesis/staged_file.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTest>

#include <sys/stat.h>

namespace orvel {
namespace {

class AppStateVoicesTest : public testing::AppStateFixture {
  protected:
    // A finished mixdown of three sung tracks: voices and the mix in a run folder.
    AppState &afterMixdown()
    {
        AppState &s = makeState();
        MusicDocument song = s.pianoRollVM().document();
        song.tracks.clear();
        for (int i = 0; i < 3; ++i) {
            MusicTrack t;
            t.characterName = QStringLiteral("V");
            t.notes.append(NoteEvent{});
            song.tracks.append(t);
            ids.append(t.id);
        }
        s.pianoRollVM().setDocument(song);
        run = AppState::makeRunFolder(scratch(QStringLiteral("Music")), QStringLiteral("run"));
        QStringList voices;
        for (int i = 0; i < 3; ++i) {
            voices.append(run + QStringLiteral("/voice%1.wav").arg(i));
            writeFile(voices.last(), testing::wavBytes(800, 1000));
        }
        writeFile(run + QStringLiteral("/mix.wav"), testing::wavBytes(800, 3000));
        s.setTrackVoices(ids, voices, run + QStringLiteral("/mix.wav"), false, 1.0f);
        s.setLastSynthesizedWAV(run + QStringLiteral("/mix.wav"));
        return s;
    }
    void await(QFuture<void> future)
    {
        QTest::qWaitFor([&] { return future.isFinished(); }, 30'000);
        QCoreApplication::processEvents();
        ASSERT_TRUE(future.isFinished());
    }
    void setVolume(AppState &s, int track, double volume)
    {
        MusicDocument song = s.pianoRollVM().document();
        song.tracks[track].volume = volume;
        s.pianoRollVM().setDocument(song);
    }

    // The hidden files in the run folder: a live mix's or StagedFile's.
    QStringList hiddenInRun() const
    {
        return QDir(run).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
    }

    QList<QUuid> ids;
    QString run;
};

TEST_F(AppStateVoicesTest, RecordingVoicesFollowsTheRules)
{
    AppState &s = makeState();
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    s.setTrackVoices({a, b}, {QStringLiteral("/r/a.wav")}, std::nullopt, false, 0.8f);
    EXPECT_EQ(s.trackVoiceWAVs().size(), 1) << "two ids and one path record one pair";
    EXPECT_EQ(s.voiceBaseWAV(), QStringLiteral("/r/a.wav"));
    EXPECT_EQ(s.voiceRemixDir(), QStringLiteral("/r"));
    s.setTrackVoices({b}, {QStringLiteral("/s/b.wav")}, std::nullopt, true, 0.9f);
    EXPECT_EQ(s.trackVoiceWAVs().size(), 2) << "a merge keeps the other voices";
    EXPECT_EQ(s.voiceRemixScale(), 0.8f) << "and the smaller scale";
    s.setTrackVoices({}, {}, std::nullopt, false, 1.0f);
    EXPECT_EQ(s.voiceRemixDir(), std::nullopt);
    EXPECT_TRUE(s.trackVoiceWAVs().isEmpty());
}

TEST_F(AppStateVoicesTest, TracksNeedingSynthesisAreAudibleVoicedTracksWithoutAVoiceFile)
{
    AppState &s = afterMixdown();
    MusicDocument song = s.pianoRollVM().document();
    MusicTrack added;
    added.characterName = QStringLiteral("V");
    added.notes.append(NoteEvent{});
    MusicTrack muted = added;
    muted.id = QUuid::createUuid();
    muted.isMuted = true;
    song.tracks.append(added);
    song.tracks.append(muted);
    s.pianoRollVM().setDocument(song);
    s.refreshTracksNeedingSynthesis();
    EXPECT_EQ(s.tracksNeedingSynthesis(), QSet<QUuid>{added.id});

    song.tracks[0].isSolo = true;
    s.pianoRollVM().setDocument(song);
    s.refreshTracksNeedingSynthesis();
    EXPECT_TRUE(s.tracksNeedingSynthesis().isEmpty()) << "a solo silences the new track";
}

TEST_F(AppStateVoicesTest, MixChangeRemixesOnceAndKeepsThePlayerPosition)
{
    AppState &s = afterMixdown();
    ASSERT_TRUE(wav->load(run + QStringLiteral("/mix.wav")));
    wav->seek(12.5);

    // A slider drag: three mix changes, one remix 0.35 s after the last.
    for (double v : {0.9, 0.8, 0.7}) {
        setVolume(s, 1, v);
        s.pianoRollVM().onTrackMixChanged();
    }
    EXPECT_EQ(midi->mixes, 3) << "the preview hears every change at once";
    ASSERT_EQ(queue.size(), 3);
    EXPECT_EQ(queue.first().first, 350);
    drain(2);
    EXPECT_TRUE(s.hasPendingVoiceRemix());
    drain();
    QTest::qWaitFor([&] { return s.lastLiveMixPath().has_value(); }, 30'000);
    ASSERT_TRUE(s.lastLiveMixPath());
    EXPECT_TRUE(QFileInfo(*s.lastLiveMixPath()).fileName().startsWith(QStringLiteral("mix_live_")));
    EXPECT_EQ(s.lastSynthesizedWAV(), s.lastLiveMixPath());
    EXPECT_EQ(wav->filePath(), s.lastLiveMixPath());
    EXPECT_EQ(wav->currentTime(), 12.5);
    EXPECT_FALSE(wav->isPlaying()) << "a paused player stays paused";
}

TEST_F(AppStateVoicesTest, NewerRemixWinsAndStaleFilesArePurged)
{
    AppState &s = afterMixdown();
    setVolume(s, 0, 0.5);
    QFuture<void> older = s.remixTrackVoices();
    const QString olderFile =
        QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(s.voiceRemixSeq()));
    setVolume(s, 0, 0.25);
    QFuture<void> newer = s.remixTrackVoices();
    await(older);
    await(newer);
    EXPECT_FALSE(QFileInfo::exists(olderFile)) << "the overtaken mix is deleted";
    ASSERT_TRUE(s.lastLiveMixPath());
    const QString first = *s.lastLiveMixPath();

    setVolume(s, 0, 0.1);
    await(s.remixTrackVoices());
    EXPECT_EQ(s.staleLiveMixes(), QStringList{first});
    s.purgeStaleLiveMixes();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(s.staleLiveMixes().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(*s.lastLiveMixPath()));
}

TEST_F(AppStateVoicesTest, MissingVoiceIsLeftOutAndAnotherTakeIsNotRemixed)
{
    AppState &s = afterMixdown();
    QFile::remove(run + QStringLiteral("/voice1.wav"));
    await(s.remixTrackVoices());
    EXPECT_TRUE(s.lastLiveMixPath()) << "tracks 1 and 3 still mix";

    s.setLastSynthesizedWAV(scratch(QStringLiteral("some take.wav")));
    const int64_t seq = s.voiceRemixSeq();
    await(s.remixTrackVoices());
    EXPECT_EQ(s.voiceRemixSeq(), seq) << "a take from the list is left as it is";
}

TEST_F(AppStateVoicesTest, LiveMixNeverOverwritesAnotherProcesssFile)
{
    AppState &s = afterMixdown();
    const QString taken =
        QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(s.voiceRemixSeq() + 1));
    writeFile(taken, "another run's mix");
    await(s.remixTrackVoices());
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "another run's mix");
    EXPECT_NE(s.lastLiveMixPath(), taken);

    // A file made between the choice of the number and the finished mix.
    setVolume(s, 0, 0.5);
    QFuture<void> remix = s.remixTrackVoices();
    const int64_t chosen = s.voiceRemixSeq();
    const QString raced = QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(chosen));
    writeFile(raced, "made meanwhile");
    await(remix);
    QFile racedFile(raced);
    ASSERT_TRUE(racedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(racedFile.readAll(), "made meanwhile");
    EXPECT_EQ(s.lastLiveMixPath(),
              QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(chosen + 1)));
    const QStringList hidden = QDir(run).entryList({QStringLiteral(".mix_live-*")},
                                                   QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.isEmpty()) << "no working file is left behind";
}

// A quit while a live mix is written: the end waits for the mix, whose
// result the main thread never takes, and then removes what it staged.
TEST_F(AppStateVoicesTest, AQuitDuringALiveMixLeavesNoHiddenFile)
{
    QSemaphore mixing;
    QSemaphore letGo;
    freeBytes = [&](const QString &) -> std::optional<int64_t> {
        mixing.release();
        letGo.acquire();
        return std::nullopt;
    };
    AppState &s = afterMixdown();
    setVolume(s, 0, 0.5);
    s.remixTrackVoices();
    ASSERT_TRUE(mixing.tryAcquire(1, 30'000)) << "the live mix never started";

    endProgram(nullptr, nullptr, [&] {
        state.reset();
        letGo.release(); // the mix goes on past the state that started it
    });
    EXPECT_TRUE(hiddenInRun().isEmpty()) << hiddenInRun().join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(run + QStringLiteral("/mix.wav")));
}

// The next start removes what a killed program left hidden, once it is the
// one running program (the program's entry asks): in a take's folder among
// the synthesis runs and in a folder the program listed before it staged
// there, only names of the exact forms its writers make, last written
// before this start (a newer one may be another program's). A take kept in
// a folder of the user's own is no reason to look there; look-alike names
// of the user's stay everywhere. A listed folder left with nothing staged
// leaves the list.
TEST_F(AppStateVoicesTest, AStartRemovesOnlyWhatTheProgramStaged)
{
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const QDateTime before = start.addSecs(-3600);
    afterMixdown();
    const QString documents = scratch(QStringLiteral("Documents"));
    const QString exports = scratch(QStringLiteral("Exports"));
    const QString otherExports = scratch(QStringLiteral("Other exports"));
    const QString liveMix = StagedLeftovers::liveMixName();
    const QString staged = StagedFile::stagedName(QStringLiteral("mix.wav"), 0x0123456789ABCDEFULL);
    const QString exported = StagedFile::stagedName(QStringLiteral("song.wav"), 7'777'777ULL);
    // What a user may keep under names that look like the program's.
    const QStringList lookAlikes{
        QStringLiteral(".orvel-backup.rkproj"),
        QStringLiteral(".orvel-notes"),
        QStringLiteral(".mix_live-mine.wav"),
        QStringLiteral(".orvel-3K9X-mix.wav"),
        QStringLiteral(".orvel-03k9x-mix.wav"),
        QStringLiteral(".orvel-3w5e11264sgsg-mix.wav"), // past 64 bits
        QStringLiteral(".mix_live-") + liveMix.mid(10, 32).toUpper() + QStringLiteral(".wav"),
        QStringLiteral("mix_live_4.wav"),
        QStringLiteral(".notes"),
    };
    struct File {
        QString path;
        QDateTime modified;
        bool removed;
    };
    QList<File> files{
        {run + u'/' + liveMix, before, true},
        {run + u'/' + staged, before, true},
        {run + u'/' + StagedLeftovers::liveMixName(), start.addSecs(5), false},
        {documents + u'/' + exported, before, false},
        {exports + u'/' + exported, before, true},
        {exports + u'/' + StagedFile::stagedName(QStringLiteral("late.wav"), 42), start.addSecs(5),
         false},
        {otherExports + u'/' + staged, before, true},
    };
    for (const QString &folder : {run, documents, exports})
        for (const QString &name : lookAlikes)
            files.append({folder + u'/' + name, before, false});
    for (const File &f : std::as_const(files)) {
        writeFile(f.path, "staged");
        setModified(f.path, f.modified);
    }
    // Another kind of file of such a name is nobody's staged work.
    const QString fifo = run + u'/' + StagedFile::stagedName(QStringLiteral("fifo.wav"), 1);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    state->addTake(Take{QUuid::createUuid(), clock, run + QStringLiteral("/mix.wav"),
                        std::nullopt, QStringLiteral("run"), 3, 0.1});
    writeFile(documents + QStringLiteral("/take.wav"), testing::wavBytes(800, 1000));
    state->addTake(Take{QUuid::createUuid(), clock, documents + QStringLiteral("/take.wav"),
                        std::nullopt, QStringLiteral("kept"), 3, 0.1});
    // As an export or a mix does before it stages there.
    ASSERT_TRUE(StagingFolders::record(exports));
    ASSERT_TRUE(StagingFolders::record(otherExports));
    EXPECT_EQ(StagingFolders::listFile(), support() + QStringLiteral("/staging-folders.json"));

    state.reset();
    AppState &next = makeState();
    ASSERT_EQ(next.takeHistory().size(), 2);
    next.removeStagedLeftovers(start, scratch(QStringLiteral("Music")));
    for (const File &f : std::as_const(files))
        EXPECT_NE(QFileInfo::exists(f.path), f.removed) << f.path.toStdString();
    EXPECT_TRUE(QFileInfo(fifo).exists());
    EXPECT_EQ(StagingFolders::listed(), QStringList{exports}) << "one still holds a newer file";
}

// A live mix as long as a song of hours would fill the disk: one that would
// leave less than the margin free is not written; the take plays as it is,
// and the log says why.
TEST_F(AppStateVoicesTest, ALiveMixThatWouldFillTheDiskIsNotWritten)
{
    // Three voices of 800 frames: a stereo float mix of 6,400 bytes.
    constexpr int64_t kMargin = int64_t(1) << 30;
    const struct {
        const char *name;
        std::optional<int64_t> free;
        bool mixed;
    } cases[] = {
        {"room to spare", kMargin + 6400, true},
        {"a byte short of the margin", kMargin + 6399, false},
        {"a full disk", 0, false},
        {"a disk that cannot be asked", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        freeBytes = [&](const QString &folder) {
            asked.append(folder);
            return c.free;
        };
        AppState &s = afterMixdown();
        setVolume(s, 0, 0.5);
        LogCapture log;
        await(s.remixTrackVoices());
        EXPECT_EQ(asked, QStringList{run});
        EXPECT_EQ(s.lastLiveMixPath().has_value(), c.mixed);
        const std::optional<QString> shown =
            c.mixed ? s.lastLiveMixPath()
                    : std::optional<QString>(run + QStringLiteral("/mix.wav"));
        EXPECT_EQ(s.lastSynthesizedWAV(), shown) << "the take plays as it is";
        EXPECT_TRUE(hiddenInRun().isEmpty());
        const bool said = log.captured().join(u'\n').contains(QStringLiteral("no live mix"));
        EXPECT_EQ(said, !c.mixed) << log.captured().join(u'\n').toStdString();
        ids.clear();
    }
}

TEST_F(AppStateVoicesTest, MixComparisonAndBaseMix)
{
    AppState &s = afterMixdown();
    const MusicDocument earlier = s.pianoRollVM().document();
    s.remixIfMixChanged(earlier);
    EXPECT_TRUE(queue.isEmpty());
    setVolume(s, 2, 0.3);
    s.remixIfMixChanged(earlier);
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue.first().first, 0);

    s.setLastSynthesizedWAV(run + QStringLiteral("/voice0.wav"));
    EXPECT_TRUE(s.playBaseMixIfTrackVoice(run + QStringLiteral("/voice0.wav")));
    EXPECT_EQ(s.lastSynthesizedWAV(), run + QStringLiteral("/mix.wav"));
    EXPECT_FALSE(s.playBaseMixIfTrackVoice(scratch(QStringLiteral("other.wav"))));

    s.clearTrackVoices();
    EXPECT_TRUE(s.trackVoiceWAVs().isEmpty());
    drain();
    EXPECT_FALSE(s.hasPendingVoiceRemix());
}

} // namespace
} // namespace orvel
