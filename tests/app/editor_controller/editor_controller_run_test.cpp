// Synthesis runs of the editor through the stand-in NEUTRINO: one track and
// several, their completions, failures, cancel, a busy engine, and the
// output folders.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"
#include "model/log_capture.h"
#include "model/quantize_value.h"
#include "synthesis/audio_exporter.h"

#include <QDateTime>
#include <QTextBoundaryFinder>
#include <sndfile.h>

#include <cmath>
#include <vector>

using namespace orvel;

namespace orvel::testing {
namespace {

class EditorControllerRunTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
        watch =
            QObject::connect(state.get(), &AppState::propertyChanged, [this](AppState::Property p) {
                if (p == AppState::Property::synthesisProgress)
                    progress.append(state->synthesisProgress());
                if (p == AppState::Property::lastSynthesisSucceeded)
                    outcomes.append(state->lastSynthesisSucceeded());
                if (p == AppState::Property::synthesisStage && onStage)
                    onStage(state->synthesisStage());
            });
    }

    void sing(MixdownKind kind = MixdownKind::allTracks)
    {
        controller->startSynthesis(kind);
        ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
        ASSERT_TRUE(waitForRun()) << logText();
    }

    // The lists below go before the controller ends its run.
    void TearDown() override { QObject::disconnect(watch); }

    QMetaObject::Connection watch;
    QList<double> progress;
    QList<std::optional<bool>> outcomes;
    std::function<void(const QString &)> onStage;
};

// One sung track from the menu: its folder and score names, progress, the
// take at the front of at most ten, its voice, pitch curve, timing and
// waveform in the editor, and the result playing.
TEST_F(EditorControllerRunTest, ASingleTrackRunLandsItsResultsAndPlays)
{
    for (int i = 0; i < AppState::kTakeHistoryLimit; ++i) {
        const QString old = scratch(QStringLiteral("old%1.wav").arg(i));
        writeFile(old, "RIFF");
        state->addTake(Take{QUuid::createUuid(), clock, old, std::nullopt, "old", 1, 1.0});
    }
    MusicDocument song = songOf(QStringLiteral("My Song/2"),
                                {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceB"))});
    openSong(song);
    sing();

    const QString stamp = QStringLiteral("2026-03-05T14-07-09Z");
    ASSERT_EQ(runFolders(),
              QStringList{QStringLiteral("My_Song_2_") + stamp + QStringLiteral("_all")})
        << logText();
    const QString folder = QDir(music()).filePath(runFolders().first());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/My_Song_2.musicxml")));
    const QString wavPath = folder + QStringLiteral("/output.wav");
    ASSERT_TRUE(QFileInfo::exists(wavPath)) << logText();

    EXPECT_EQ(state->synthesisLog().first(), QStringLiteral("▶ すべてのトラックをミックスダウン"));
    EXPECT_LT(progress.first(), 100.0);
    EXPECT_EQ(progress.last(), 100.0);
    EXPECT_EQ(outcomes, (QList<std::optional<bool>>{true}));
    EXPECT_TRUE(controller->showQuickSynth());
    EXPECT_TRUE(state->showMiniPlayer());
    EXPECT_EQ(state->lastSynthesizedWAV(), wavPath);

    const QList<Take> &takes = state->takeHistory();
    ASSERT_EQ(takes.size(), AppState::kTakeHistoryLimit);
    EXPECT_EQ(takes.first().wavPath, wavPath);
    EXPECT_EQ(takes.first().title, QStringLiteral("My Song/2"));
    EXPECT_EQ(takes.first().characterName, QStringLiteral("TestVoiceB")) << "the track's voice";
    EXPECT_EQ(takes.first().noteCount, 2);
    EXPECT_GT(takes.first().durationSec, 0.5);
    EXPECT_EQ(takes.last().wavPath, scratch(QStringLiteral("old1.wav"))) << "the oldest went";

    PianoRollViewModel &vm = state->pianoRollVM();
    const QUuid trackID = vm.document().tracks[0].id;
    EXPECT_EQ(state->trackVoiceWAVs().value(trackID), wavPath);
    EXPECT_TRUE(vm.editedPitchCurve());
    EXPECT_EQ(vm.f0FilePath(), folder + QStringLiteral("/output.f0"));
    EXPECT_EQ(vm.pitchCurveTrackID(), trackID);
    EXPECT_TRUE(vm.phonemes());
    EXPECT_EQ(vm.timingFilePath(), folder + QStringLiteral("/timing.lab"));
    EXPECT_TRUE(vm.lastSynthesisExport());
    EXPECT_TRUE(waitUntil([&] { return vm.waveform() != nullptr; }));
    EXPECT_EQ(wav->filePath(), wavPath);
    EXPECT_TRUE(wav->isPlaying());
}

// Sung for the AI channel: the job learns the start and then the result,
// and nothing plays.
TEST_F(EditorControllerRunTest, AnAIRunFillsItsJobAndNeverPlays)
{
    openSong(songOf(QStringLiteral("AI"),
                    {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    auto job = std::make_shared<AIMixdownJob>(MixdownKind::allTracks);
    controller->runMixdownForAI(job);
    EXPECT_TRUE(job->started);
    EXPECT_FALSE(job->refusal);
    EXPECT_EQ(state->aiMixdown, job);
    ASSERT_TRUE(waitForRun()) << logText();
    EXPECT_TRUE(job->finished);
    EXPECT_TRUE(job->succeeded);
    ASSERT_TRUE(job->wavPath);
    EXPECT_TRUE(QFileInfo::exists(*job->wavPath));
    EXPECT_FALSE(state->aiMixdown);
    EXPECT_EQ(wav->filePath(), job->wavPath) << "the result waits in the player";
    EXPECT_FALSE(wav->isPlaying());
}

// A lyric NEUTRINO cannot read: the failure text, the note of the bar shift
// in the log, the note marked, and no take.
TEST_F(EditorControllerRunTest, AFailedRunMarksTheNoteAndExplainsTheBar)
{
    // A score that starts with a note gets a rest bar in front from NEUTRINO,
    // so its bar 3 is the song's bar 2.
    MusicTrack track = sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"));
    track.notes = {NoteEvent(0, 480, 69, 100, QStringLiteral("ら")),
                   NoteEvent(480, 480, 71, 100, QStringLiteral("ら")),
                   NoteEvent(1920 + 480, 480, 67, 100, QStringLiteral("ぬ"))};
    openSong(songOf(QStringLiteral("Fails"), {track}));
    const QUuid bad = state->pianoRollVM().document().tracks[0].notes[2].id;
    qputenv("FAKE_NEUTRINO_UNDEFINED", "ぬ");
    controller->startSynthesis(MixdownKind::allTracks);
    const bool ended = waitForRun();
    qunsetenv("FAKE_NEUTRINO_UNDEFINED");
    ASSERT_TRUE(ended);

    EXPECT_TRUE(controller->quickSynthFailed());
    EXPECT_EQ(
        controller->quickSynthFailMsg(),
        QStringLiteral("合成が失敗しました。メニュー「ミックスダウン」→「合成の記録を表示…」でロ"
                       "グを確認してください。"));
    EXPECT_FALSE(controller->showQuickSynth());
    EXPECT_EQ(outcomes.last(), false);
    EXPECT_TRUE(state->synthesisLog().contains(QStringLiteral(
        "NEUTRINO の 3 小節目は、Orvel の 2 小節目です（NEUTRINO が頭に休符の小節を足したため）")))
        << logText();
    EXPECT_TRUE(state->pianoRollVM().noteIssues().contains(bad));
    EXPECT_TRUE(state->takeHistory().isEmpty());
}

TEST_F(EditorControllerRunTest, CancelEndsTheRunAsFailed)
{
    openSong(songOf(QStringLiteral("Hang"),
                    {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    qputenv("FAKE_NEUTRINO_MODE", "hang");
    controller->startSynthesis(MixdownKind::allTracks);
    const bool hanging = waitUntil([&] {
        return state->synthesisLog().join(QLatin1Char('\n')).contains(QStringLiteral("[2/4]"));
    });
    qunsetenv("FAKE_NEUTRINO_MODE");
    ASSERT_TRUE(hanging) << logText();
    ASSERT_TRUE(state->cancelSynthesis());
    state->cancelSynthesis()();
    ASSERT_TRUE(waitForRun(20'000));
    EXPECT_FALSE(controller->quickSynthFailed()) << "a stop is no error";
    EXPECT_TRUE(state->synthesisLog().contains(QStringLiteral("合成を中止しました"))) << logText();
    EXPECT_FALSE(controller->engine().shell().isRunning());
    EXPECT_EQ(state->lastSynthesisSucceeded(), false);
}

// A cancel while the takes of several tracks are mixed stops no process:
// the run still ends as failed, with no take, and the AI client is told
// that it was stopped.
TEST_F(EditorControllerRunTest, ACancelWhileTheTakesAreMixedEndsTheRunAsFailed)
{
    openSong(songOf(QStringLiteral("Duet"),
                    {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")),
                     sungTrack(QStringLiteral("Alto"), QStringLiteral("TestVoiceB"), 64)}));
    onStage = [&](const QString &stage) {
        if (stage.startsWith(QStringLiteral("2/2: ミックス")))
            controller->cancelRunningSynthesis();
    };
    for (bool forAI : {false, true}) {
        SCOPED_TRACE(forAI ? "AI" : "menu");
        controller->setQuickSynthFailed(false);
        const auto job = startMixdown(forAI);
        ASSERT_TRUE(waitForRun()) << logText();
        EXPECT_EQ(state->lastSynthesisSucceeded(), false);
        EXPECT_TRUE(state->takeHistory().isEmpty());
        EXPECT_FALSE(controller->quickSynthFailed()) << "a stop is no error";
        if (forAI) {
            EXPECT_TRUE(job->finished);
            EXPECT_FALSE(job->succeeded);
            EXPECT_EQ(job->refusal, QStringLiteral("合成を中止しました"));
        }
    }
}

// A run while the engine's runner is still busy fails at once with the
// engine's line; the running process is left alone.
TEST_F(EditorControllerRunTest, ABusyEngineFailsTheRunAtOnce)
{
    openSong(songOf(QStringLiteral("Busy"),
                    {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    const QString sleeper = scratch(QStringLiteral("sleep.sh"));
    writeFile(sleeper, "sleep 30\n");
    bool exited = false;
    controller->engine().shell().run(sleeper, scratch(QString()), [](const QString &) {},
                                     [&](int, const QString &) { exited = true; });
    ASSERT_TRUE(controller->engine().shell().isRunning());
    controller->startSynthesis(MixdownKind::allTracks);
    EXPECT_FALSE(state->isSynthesizing());
    EXPECT_TRUE(state->synthesisLog().contains(
        QStringLiteral("⚠ 既に合成プロセスが走っています。完了を待つかキャンセルしてください。")));
    EXPECT_TRUE(controller->quickSynthFailed());
    EXPECT_TRUE(controller->engine().shell().isRunning());
    controller->engine().shell().cancel();
    EXPECT_TRUE(waitUntil([&] { return exited; }));
}

// Two runs in the same second, of titles that make the same folder name,
// get folders of their own; the first take's audio is not touched.
TEST_F(EditorControllerRunTest, RunsInOneSecondGetFoldersOfTheirOwn)
{
    openSong(songOf(QStringLiteral("A B"),
                    {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    sing();
    const QString first = state->takeHistory().first().wavPath;
    const QByteArray firstBytes = bytesOf(first);
    openSong(songOf(QStringLiteral("A/B"),
                    {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceB"), 60)}));
    sing();
    const QString stem = QStringLiteral("A_B_2026-03-05T14-07-09Z_all");
    EXPECT_EQ(runFolders(), (QStringList{stem, stem + QStringLiteral("-2")}));
    EXPECT_NE(state->takeHistory().first().wavPath, first);
    EXPECT_EQ(bytesOf(first), firstBytes);
    // The second run's start took the first one's outcome back.
    EXPECT_EQ(outcomes, (QList<std::optional<bool>>{true, std::nullopt, true}));
}

// No folder can be made: the run is refused before it begins.
TEST_F(EditorControllerRunTest, NoFolderNoRun)
{
    writeFile(music(), "a file where the folder should be");
    openSong(songOf(QStringLiteral("Song"),
                    {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    controller->startSynthesis(MixdownKind::allTracks);
    EXPECT_TRUE(outcomes.isEmpty()) << "no run began";
    EXPECT_FALSE(state->isSynthesizing());
    EXPECT_TRUE(
        controller->quickSynthFailMsg().startsWith(QStringLiteral("MusicXML書き出しに失敗: ")));
}

// A title too long for a file name is cut between characters so that the
// folder and the score still fit.
TEST_F(EditorControllerRunTest, LongTitlesAreCutToFitAFileName)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC);
    QString thumbs; // 40 thumbs with a skin tone: two scalars, 8 bytes each
    for (int i = 0; i < 40; ++i)
        thumbs += QStringLiteral("👍🏽");
    const QString kana(120, QChar(0x3042)); // 3 bytes each
    for (const QString &title : {thumbs, kana}) {
        for (const QString &suffix : {QStringLiteral("_all"), QStringLiteral("_track-") + title}) {
            const EditorController::RunNames names = EditorController::runNames(title, at, suffix);
            EXPECT_LE(names.folderStem.toUtf8().size(), 250);
            EXPECT_LE(names.scoreFileName.toUtf8().size(), 255);
            EXPECT_TRUE(names.folderStem.contains(QStringLiteral("_2026-03-05T14-07-09Z")));
            ASSERT_TRUE(names.scoreFileName.endsWith(QStringLiteral(".musicxml")));
            // Cut between characters: what is kept is a whole start of the title.
            const QString kept = names.scoreFileName.chopped(9);
            EXPECT_FALSE(kept.isEmpty());
            EXPECT_TRUE(title.startsWith(kept));
            QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, title);
            boundaries.setPosition(kept.size());
            EXPECT_TRUE(boundaries.isAtBoundary());
            EXPECT_FALSE(AppState::makeRunFolder(music(), names.folderStem).isEmpty());
        }
    }
    EXPECT_EQ(EditorController::runNames(QStringLiteral("My Song/2"), at, QStringLiteral("_all"))
                  .folderStem,
              QStringLiteral("My_Song_2_2026-03-05T14-07-09Z_all"));
}

// A title that leaves nothing once cut (a first character longer than a name
// takes: "a" and 150 combining accents), an empty one and one starting with a
// dot: the run's folder and score take the untitled name in front, so neither
// is hidden nor named only by its stamp or extension; a long track name in
// the suffix leaves room for it. A control character in a title is left out
// of both names, and one in a track's name out of the folder's.
TEST_F(EditorControllerRunTest, RunsOfAnEmptyHiddenOrControlTitleAreNamedPlainly)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC);
    const QString overlong = QLatin1Char('a') + QString(150, QChar(0x0301));
    const QString stamp = QStringLiteral("_2026-03-05T14-07-09Z");
    const QString longTrack = QStringLiteral("_track-") + QString(240, QLatin1Char('t'));
    const struct {
        QString title;
        QString suffix;
        QString stem; // of the score, and in front of the folder's stamp
    } cases[] = {
        {overlong, QStringLiteral("_all"), QStringLiteral("無題")},
        {QLatin1Char('.') + overlong, QStringLiteral("_all"), QStringLiteral("無題.")},
        {QString(), QStringLiteral("_all"), QStringLiteral("無題")},
        {QString(), longTrack, QStringLiteral("無題")},
        {QStringLiteral(".hidden song"), QStringLiteral("_all"), QStringLiteral("無題.hidden_song")},
        {QString::fromUtf16(u"a\u007Fb"), QStringLiteral("_all"), QStringLiteral("ab")},
        {QString::fromUtf16(u"two\u2028lines"), QStringLiteral("_all"), QStringLiteral("twolines")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const EditorController::RunNames names = EditorController::runNames(c.title, at, c.suffix);
        EXPECT_EQ(names.scoreFileName, c.stem + QStringLiteral(".musicxml"));
        EXPECT_TRUE(names.folderStem.startsWith(c.stem + stamp)) << names.folderStem.toStdString();
        EXPECT_LE(names.folderStem.toUtf8().size(), 250);
        EXPECT_FALSE(AppState::makeRunFolder(music(), names.folderStem).isEmpty());
    }
    // A track's name in the suffix loses its controls as the title does.
    EXPECT_EQ(EditorController::runNames(QString::fromUtf16(u"a\u202Eb.txt"), at,
                                         QString::fromUtf16(u"_track-c\u0007d\u2067e.txt"))
                  .folderStem,
              QStringLiteral("ab.txt") + stamp + QStringLiteral("_track-cde.txt"));
}

// Two sung tracks and a muted third: progress that never falls and stays
// below 100 until the end, the mix as the take, every track's voice kept, the
// first track's curve in the editor, and a remix for the mute made meanwhile.
TEST_F(EditorControllerRunTest, AMultiTrackRunKeepsTheVoicesAndRemixesAfterAMute)
{
    MusicDocument song =
        songOf(QStringLiteral("Trio"),
               {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")),
                sungTrack(QStringLiteral("Alto"), QStringLiteral("TestVoiceB"), 64),
                sungTrack(QStringLiteral("Muted"), QStringLiteral("TestVoiceA"), 72)});
    song.tracks[2].isMuted = true;
    openSong(song);
    bool muted = false;
    onStage = [&](const QString &stage) {
        if (!muted && stage.startsWith(QStringLiteral("2/3: Alto"))) {
            muted = true;
            state->pianoRollVM().toggleTrackMute(1);
        }
    };
    sing();
    ASSERT_TRUE(muted);
    EXPECT_EQ(state->synthesisLog().first(), QStringLiteral("▶ すべてのトラックをミックスダウン"));

    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i], progress[i - 1]) << "at " << i;
    ASSERT_GE(progress.size(), 3);
    EXPECT_EQ(progress.last(), 100.0);
    EXPECT_LE(progress[progress.size() - 2], 99.0);
    EXPECT_EQ(outcomes.last(), true);

    const QString folder = QDir(music()).filePath(runFolders().first());
    const QString mix = folder + QStringLiteral("/mix.wav");
    EXPECT_EQ(state->lastSynthesizedWAV(), mix);
    EXPECT_EQ(state->takeHistory().first().wavPath, mix);
    EXPECT_FALSE(state->takeHistory().first().characterName);
    EXPECT_EQ(state->takeHistory().first().noteCount, 6);
    EXPECT_EQ(state->trackVoiceWAVs().size(), 3);
    EXPECT_EQ(state->voiceBaseWAV(), mix);

    PianoRollViewModel &vm = state->pianoRollVM();
    EXPECT_EQ(vm.pitchCurveTrackID(), song.tracks[0].id);
    EXPECT_EQ(vm.f0FilePath(), folder + QStringLiteral("/track1_Lead/output.f0"));
    EXPECT_TRUE(vm.phonemes());
    EXPECT_FALSE(vm.lastSynthesisExport()) << "a multi-track run keeps no export";
    EXPECT_TRUE(state->hasPendingVoiceRemix()) << "the mute made during the run is heard";
    EXPECT_EQ(wav->filePath(), mix);
    EXPECT_TRUE(wav->isPlaying());
}

// Interleaved samples of an audio file, read whole.
struct ReadAudio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    // The first time at or after `fromSec` where a channel sounds.
    double onsetAfter(int channel, double fromSec) const
    {
        const size_t frames = channels > 0 ? samples.size() / size_t(channels) : 0;
        for (size_t i = size_t(fromSec * rate); i < frames; ++i)
            if (std::abs(samples[i * size_t(channels) + size_t(channel)]) > 0.01f)
                return double(i) / rate;
        return -1.0;
    }
};

ReadAudio readAudio(const QString &path)
{
    SF_INFO info{};
    SNDFILE *sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!sound)
        return {};
    ReadAudio audio{info.samplerate, info.channels,
                    std::vector<float>(size_t(info.frames) * size_t(info.channels))};
    sf_readf_float(sound, audio.samples.data(), info.frames);
    sf_close(sound);
    return audio;
}

// 2/4 at 60 BPM (a bar of 2 s): two tracks start in bar 3 and one in bar 1,
// which alone NEUTRINO sings after a bar of rest. The mix, the live remix
// after a mixer change and the exported take all sound each track at its
// first note, and the waveform drawn from the mix is placed by the mix's
// lead-in while the first track's own curve keeps its own.
TEST_F(EditorControllerRunTest, AMultiTrackMixLinesUpEveryTrackWithItsNotes)
{
    auto track = [](const QString &name, int64_t tick, int64_t pitch, double pan) {
        MusicTrack t = sungTrack(name, QStringLiteral("TestVoiceA"));
        t.pan = pan;
        t.notes = {NoteEvent(tick, 480, pitch, 100, QStringLiteral("あ"))};
        return t;
    };
    MusicDocument song = songOf(QStringLiteral("Late"),
                                {track(QStringLiteral("Alto"), 1920, 64, -1.0),
                                 track(QStringLiteral("Tenor"), 2400, 60, 1.0),
                                 track(QStringLiteral("Lead"), 0, 69, 0.0)});
    song.timeSignatures = {{0, 2, 4}};
    song.tempoMap = {{0, 60.0}};
    openSong(song);
    sing();
    ASSERT_EQ(state->lastSynthesisSucceeded(), true) << logText();
    EXPECT_EQ(state->trackVoiceLeadIn(song.tracks[0].id), 0.0);
    EXPECT_EQ(state->trackVoiceLeadIn(song.tracks[2].id), 2.0);

    // Each side holds one bar-3 track once the bar-1 note (2...3 s) is over.
    const auto expectPlaced = [](const QString &path) {
        SCOPED_TRACE(path.toStdString());
        const ReadAudio audio = readAudio(path);
        ASSERT_EQ(audio.channels, 2);
        EXPECT_NEAR(audio.onsetAfter(0, 0.0), 2.0, 0.02) << "Lead";
        EXPECT_NEAR(audio.onsetAfter(0, 3.5), 2.0 + 4.0, 0.02) << "Alto";
        EXPECT_NEAR(audio.onsetAfter(1, 3.5), 2.0 + 5.0, 0.02) << "Tenor";
    };
    ASSERT_TRUE(state->lastSynthesizedWAV());
    expectPlaced(*state->lastSynthesizedWAV());

    PianoRollViewModel &vm = state->pianoRollVM();
    ASSERT_TRUE(waitUntil([&] { return vm.waveform() != nullptr; }));
    EXPECT_EQ(vm.pitchCurveTrackID(), song.tracks[0].id);
    EXPECT_EQ(vm.f0DisplayOffsetSec(), 0.0) << "Alto's own take has no lead-in";
    EXPECT_EQ(vm.waveformOffsetSec(), 2.0);

    const WaveformData::Shared sungMix = vm.waveform();
    vm.setTrackVolume(0.5, 2);
    drain();
    ASSERT_TRUE(waitUntil(
        [&] { return state->lastLiveMixPath().has_value() && vm.waveform() != sungMix; }));
    expectPlaced(*state->lastLiveMixPath());
    EXPECT_EQ(vm.waveformOffsetSec(), 2.0);

    const QString exported = scratch(QStringLiteral("exported.wav"));
    AudioExporter::Options options;
    options.normalize = options.fadeIn = options.fadeOut = true;
    ASSERT_FALSE(AudioExporter::exportFile(*state->lastLiveMixPath(), exported,
                                           AudioExporter::Format::Wav, options));
    expectPlaced(exported);
}

// A take the mixer cannot read: the mix is recorded, but the run does not
// pass as complete; the user and the AI client learn which track is missing.
TEST_F(EditorControllerRunTest, ATrackLeftOutOfTheMixIsReported)
{
    openSong(songOf(QStringLiteral("Duet"),
                    {sungTrack(QStringLiteral("Kept"), QStringLiteral("TestVoiceA")),
                     sungTrack(QStringLiteral("Lost"), QStringLiteral("TestVoiceB"), 64)}));
    onStage = [&](const QString &stage) {
        if (stage.startsWith(QStringLiteral("2/2: ミックス")))
            for (const QString &folder : runFolders())
                QFile::remove(
                    QDir(music()).filePath(folder + QStringLiteral("/track2_Lost/output.wav")));
    };
    for (bool forAI : {false, true}) {
        SCOPED_TRACE(forAI ? "AI" : "menu");
        controller->setQuickSynthFailed(false);
        const auto job = startMixdown(forAI);
        ASSERT_TRUE(waitForRun()) << logText();
        const QString mix = state->takeHistory().first().wavPath;
        EXPECT_TRUE(mix.endsWith(QStringLiteral("/mix.wav")));
        EXPECT_EQ(state->lastSynthesisSucceeded(), false);
        const QString missing = QStringLiteral(
            "ミックスに入らなかったトラックがあります: Lost。合成の記録を確認してください。");
        expectFailureReported(forAI, *job, missing, mix);
    }
}


// A take lines up with its notes whether the song starts on its first tick
// (NEUTRINO then sings a bar of rest first) or later, and whether its first
// tempo and signature stand at tick 0 or later (the first of each holds from
// the start): no lead-in mismatch, only known phonemes, every phoneme
// boundary on its note's tick within a grid step, and the pitch curve and
// the sound where the notes are.
TEST_F(EditorControllerRunTest, ATakeLinesUpWithItsNotesWhereverTheSongStarts)
{
    struct Case {
        const char *name;
        QList<TimeSignatureEvent> signatures;
        QList<TempoEvent> tempos;
        QList<NoteEvent> notes;
        double leadIn;
    };
    const QList<Case> cases = {
        {"first note at tick 0, in 3/4 at 90 BPM", {{0, 3, 4}}, {{0, 90.0}},
         {NoteEvent(0, 480, 69, 100, QStringLiteral("ら")), NoteEvent(480, 480, 72, 100, QStringLiteral("か")),
          NoteEvent(1440, 960, 67, 100, QStringLiteral("さ"))},
         2.0},
        {"first note later, in 4/4 at 120 BPM", {{0, 4, 4}}, {{0, 120.0}},
         {NoteEvent(960, 480, 69, 100, QStringLiteral("な")), NoteEvent(1440, 480, 71, 100, QStringLiteral("ま")),
          NoteEvent(2400, 480, 74, 100, QStringLiteral("た"))},
         0.0},
        // 90 BPM holds from the start, so the bar of rest lasts 4 × 60 / 90 s.
        {"first tempo at bar 2, first note at tick 0", {{0, 4, 4}}, {{1920, 90.0}, {3840, 150.0}},
         {NoteEvent(0, 480, 69, 100, QStringLiteral("ら")), NoteEvent(960, 960, 72, 100, QStringLiteral("か")),
          NoteEvent(2400, 480, 67, 100, QStringLiteral("さ")), NoteEvent(3840, 480, 71, 100, QStringLiteral("な"))},
         8.0 / 3.0},
        {"first signature at bar 2, in 3/4 at 100 BPM", {{1440, 3, 4}}, {{0, 100.0}},
         {NoteEvent(0, 480, 69, 100, QStringLiteral("ま")), NoteEvent(480, 960, 72, 100, QStringLiteral("た")),
          NoteEvent(1920, 480, 74, 100, QStringLiteral("ら"))},
         1.8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MusicTrack track = sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"));
        track.notes = c.notes;
        MusicDocument song = songOf(QStringLiteral("Aligned"), {track});
        song.timeSignatures = c.signatures;
        song.tempoMap = c.tempos;
        openSong(song);
        QStringList logged;
        {
            LogCapture capture;
            sing();
            logged = capture.captured();
        }
        PianoRollViewModel &vm = state->pianoRollVM();
        ASSERT_TRUE(vm.phonemes() && vm.editedPitchCurve()) << logText();
        EXPECT_NEAR(vm.f0DisplayOffsetSec(), c.leadIn, 1e-9);
        for (const QString &line : logged) {
            EXPECT_FALSE(line.contains(QStringLiteral("[F0 offset] mismatch"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("想定外音素ラベル"))) << line.toStdString();
        }

        // Each lyric here is a consonant and a vowel: two rows per note.
        QList<Phoneme> sung;
        for (const Phoneme &row : vm.phonemes()->phonemes)
            if (row.symbol != QLatin1String("pau"))
                sung.append(row);
        ASSERT_EQ(sung.size(), 2 * c.notes.size());
        const int64_t grid = ticks(vm.quantizeValue(), song.ppq);
        for (qsizetype i = 0; i < sung.size(); ++i) {
            const NoteEvent &note = c.notes[i / 2];
            const double scoreSeconds = double(sung[i].startNS) / 1e7 - vm.f0DisplayOffsetSec();
            EXPECT_LE(std::abs(vm.tick(scoreSeconds) - note.tick), grid)
                << sung[i].symbol.toStdString() << " of the note at " << note.tick;
        }

        // The curve sings each note's pitch at its middle; the take is silent
        // before the first note and sounds in the middle of it.
        ASSERT_TRUE(state->lastSynthesizedWAV());
        SF_INFO info{};
        SNDFILE *sound = sf_open(QFile::encodeName(*state->lastSynthesizedWAV()).constData(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr);
        std::vector<float> samples(size_t(info.frames));
        sf_readf_float(sound, samples.data(), info.frames);
        sf_close(sound);
        const auto peakAround = [&](double seconds) {
            const qsizetype at = qsizetype(seconds * info.samplerate);
            float peak = 0.0f;
            for (qsizetype i = std::max<qsizetype>(0, at - 480); i < std::min<qsizetype>(samples.size(), at + 480); ++i)
                peak = std::max(peak, std::abs(samples[size_t(i)]));
            return peak;
        };
        for (const NoteEvent &note : c.notes) {
            const double middle = vm.seconds(note.tick + note.duration / 2) + c.leadIn;
            const double hz = 440.0 * std::pow(2.0, (note.pitch - 69) / 12.0);
            EXPECT_NEAR(vm.editedPitchCurve()->value(middle), hz, hz * 0.03) << "note at " << note.tick;
            EXPECT_GT(peakAround(middle), 0.1f) << "note at " << note.tick;
        }
        EXPECT_LT(peakAround(vm.seconds(c.notes.first().tick) + c.leadIn - 0.2), 0.01f);
    }
}

} // namespace
} // namespace orvel::testing
