// Runs whose singer ends well but leaves no take that reads: a missing,
// empty, random or FIFO output.wav fails the run, from the menu and for the
// AI channel, without holding the window; a run set to make no WAV lands its
// curve and phonemes and says so; a sung-again run and a track of several
// are judged the same way.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"
#include "synthesis/musicxml_exporter.h"
#include "support/fifo_release.h"
#include "support/scoped_env.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTimer>

#include <cstring>

using namespace orvel;

namespace orvel::testing {
namespace {

class EditorControllerTakeCheckTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
    }

    MusicDocument soloSong() const
    {
        return songOf(QStringLiteral("Solo"),
                      {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))});
    }

    QString wavOfRun() const
    {
        const QStringList folders = runFolders();
        return folders.isEmpty() ? QString()
                                 : QDir(music()).filePath(folders.last() + QStringLiteral("/output.wav"));
    }
};

// Each damaged take fails its run: the failure text, no take, no success,
// the log naming what is wrong, and the AI job unsucceeded with no WAV. The
// FIFO cannot hold the window: a timer running through the run fires within
// a second of its end.
TEST_F(EditorControllerTakeCheckTest, ARunWithoutATakeThatReadsFails)
{
    const struct {
        const char *mode;
        const char *reason;
    } rows[] = {
        {"missing", "ファイルがありません"},
        {"empty", "空のファイルです"},
        {"random", "音声ファイルとして読めません（"},
        {"fifo", "通常のファイルではありません"},
    };
    for (const auto &row : rows) {
        for (const bool forAI : {false, true}) {
            SCOPED_TRACE(std::string(row.mode) + (forAI ? " (AI)" : " (menu)"));
            QDir(music()).removeRecursively();
            openSong(soloSong());
            controller->setQuickSynthFailed(false);
            controller->setQuickSynthFailMsg(QString());
            const ScopedEnv damage("FAKE_NEUTRINO_TAKE", row.mode);
            const bool fifo = std::strcmp(row.mode, "fifo") == 0;

            // The main thread's pulse, and the end of the run as it is
            // announced. Should a reader block on the FIFO, before the end
            // or after it, the release armed before the run lets it go after
            // two seconds, and the test fails instead of hanging.
            QElapsedTimer clock;
            clock.start();
            QList<qint64> ticks;
            QTimer pulse;
            pulse.setInterval(20);
            QObject::connect(&pulse, &QTimer::timeout, [&] { ticks.append(clock.elapsed()); });
            std::optional<qint64> endedAt;
            const QMetaObject::Connection end = QObject::connect(
                state.get(), &AppState::propertyChanged, [&](AppState::Property p) {
                    if (p == AppState::Property::isSynthesizing && !state->isSynthesizing())
                        endedAt = clock.elapsed();
                });
            std::unique_ptr<FifoRelease> release;
            if (fifo)
                release = std::make_unique<FifoRelease>([this] { return wavOfRun(); },
                                                        std::chrono::seconds(2));
            pulse.start();

            const auto job = startMixdown(forAI);
            ASSERT_TRUE(waitForRun()) << logText();
            ASSERT_TRUE(waitUntil([&] { return !ticks.isEmpty() && endedAt && ticks.last() > *endedAt; },
                                  5000));
            QObject::disconnect(end);
            const auto firstAfter =
                *std::find_if(ticks.cbegin(), ticks.cend(), [&](qint64 t) { return t > *endedAt; });
            EXPECT_LT(firstAfter - *endedAt, 1000) << "the window was held";
            if (fifo) {
                ASSERT_TRUE(release);
                EXPECT_FALSE(release->released()) << "a reader waited on the FIFO";
            }

            EXPECT_EQ(state->lastSynthesisSucceeded(), false);
            EXPECT_TRUE(state->takeHistory().isEmpty());
            EXPECT_FALSE(state->lastSynthesizedWAV());
            EXPECT_FALSE(controller->showQuickSynth());
            const QString logLine = localizedFormat(
                QStringLiteral("⚠ 合成された WAV（%@）を使えません: %@"), wavOfRun(),
                QString::fromUtf8(row.reason));
            EXPECT_TRUE(std::any_of(state->synthesisLog().cbegin(), state->synthesisLog().cend(),
                                    [&](const QString &line) { return line.startsWith(logLine); }))
                << logText();
            const QString failure = QStringLiteral(
                "合成が失敗しました。メニュー「ミックスダウン」→「合成の記録を表示…」でログを確認"
                "してください。");
            expectFailureReported(forAI, *job, failure);
            release.reset();
        }
    }
}

// A run set to make no WAV, of one track or of several: its (first track's)
// pitch curve and phonemes land, no take is recorded, nothing is mixed, and
// the window (as information, not as an error) or the AI client (as its
// refusal) is told that the setting made no WAV.
TEST_F(EditorControllerTakeCheckTest, ARunSetToMakeNoWAVLoadsItsCurveAndSaysSo)
{
    state->editConfig([](NEUTRINOConfig &c) { c.skipWav = true; });
    const QString told = QStringLiteral(
        "WAV を作らない設定（--skip-wav）で合成したため、WAV はできていません。音高の線と音素のタ"
        "イミングは読み込みました。");
    const MusicDocument duet =
        songOf(QStringLiteral("Duet"),
               {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")),
                sungTrack(QStringLiteral("Harmony"), QStringLiteral("TestVoiceB"), 64)});
    for (const auto &[songName, song] :
         {std::pair{"one track", soloSong()}, std::pair{"two tracks", duet}})
    for (const bool forAI : {false, true}) {
        SCOPED_TRACE(std::string(songName) + (forAI ? ", AI" : ", menu"));
        openSong(song);
        controller->setQuickSynthFailed(false);
        controller->setSynthesisNoticeShown(false);
        const auto job = startMixdown(forAI);
        ASSERT_TRUE(waitForRun()) << logText();

        PianoRollViewModel &vm = state->pianoRollVM();
        EXPECT_TRUE(vm.editedPitchCurve()) << logText();
        EXPECT_TRUE(vm.phonemes());
        EXPECT_EQ(vm.pitchCurveTrackID(), vm.document().tracks[0].id);
        EXPECT_TRUE(state->takeHistory().isEmpty());
        EXPECT_FALSE(state->lastSynthesizedWAV());
        EXPECT_TRUE(state->trackVoiceWAVs().isEmpty());
        EXPECT_EQ(state->lastSynthesisSucceeded(), true) << "NEUTRINO did what it was set to";
        EXPECT_FALSE(controller->showQuickSynth());
        EXPECT_TRUE(state->synthesisLog().contains(told)) << logText();
        EXPECT_FALSE(controller->quickSynthFailed());
        EXPECT_FALSE(QDirIterator(music(), {QStringLiteral("mix.wav")}, QDir::Files,
                                  QDirIterator::Subdirectories)
                         .hasNext())
            << "nothing was mixed";
        if (forAI) {
            expectFailureReported(forAI, *job, told);
            EXPECT_FALSE(controller->synthesisNoticeShown());
        } else {
            EXPECT_TRUE(controller->synthesisNoticeShown());
            EXPECT_EQ(controller->synthesisNoticeMsg(), told);
        }
    }
}

// A chosen file's mixdown is judged as any run: a take that does not read
// fails it, and a run set to make no WAV says so, promising no curve (a
// file's mixdown loads none into the editor).
TEST_F(EditorControllerTakeCheckTest, AFilesMixdownIsJudgedByItsTakeToo)
{
    openSong(soloSong());
    const QString score = scratch(QStringLiteral("score.musicxml"));
    writeFile(score, MusicXMLExporter::exportDocument(soloSong()).toUtf8());
    const auto mixDown = [&] {
        controller->setQuickSynthFailed(false);
        controller->setQuickSynthFailMsg({});
        prompts.openAnswers = {score};
        controller->startSynthesis(MixdownKind::fromFile);
        EXPECT_TRUE(waitForRun()) << logText();
    };
    {
        const ScopedEnv damage("FAKE_NEUTRINO_TAKE", "random");
        mixDown();
    }
    EXPECT_EQ(state->lastSynthesisSucceeded(), false);
    EXPECT_TRUE(controller->quickSynthFailMsg().startsWith(QStringLiteral("合成が失敗しました。")));
    EXPECT_TRUE(state->takeHistory().isEmpty());

    state->editConfig([](NEUTRINOConfig &c) { c.skipWav = true; });
    mixDown();
    EXPECT_FALSE(controller->quickSynthFailed());
    EXPECT_TRUE(controller->synthesisNoticeShown());
    EXPECT_EQ(
        controller->synthesisNoticeMsg(),
        QStringLiteral("WAV を作らない設定（--skip-wav）で合成したため、WAV はできていません。"));
    EXPECT_TRUE(state->takeHistory().isEmpty());
}

// A song sung again whose new take comes out empty: the run fails, the
// editor points at the take again and the run's folder goes.
TEST_F(EditorControllerTakeCheckTest, ASungAgainRunWithAnEmptyTakeRestoresTheTake)
{
    openSong(soloSong());
    controller->startSynthesis(MixdownKind::allTracks);
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_EQ(state->lastSynthesisSucceeded(), true) << logText();
    PianoRollViewModel &vm = state->pianoRollVM();
    const std::optional<QString> f0 = vm.f0FilePath();
    const std::optional<QString> timing = vm.timingFilePath();
    const QStringList folders = runFolders();

    PitchCurve curve = *vm.editedPitchCurve();
    for (float &hz : curve.frequencies)
        hz *= 1.25f;
    vm.setEditedPitchCurve(curve);
    const ScopedEnv damage("FAKE_NEUTRINO_TAKE", "empty");
    controller->startRevocode();
    ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
    ASSERT_TRUE(waitForRun()) << logText();

    EXPECT_EQ(state->lastSynthesisSucceeded(), false);
    EXPECT_EQ(controller->quickSynthFailMsg(),
              QStringLiteral("ボコーダ再実行に失敗しました。ログを確認してください。"));
    EXPECT_TRUE(state->synthesisLog().join(QLatin1Char('\n')).contains(QStringLiteral("空のファイルです")))
        << logText();
    EXPECT_EQ(state->takeHistory().size(), 1);
    EXPECT_EQ(vm.f0FilePath(), f0);
    EXPECT_EQ(vm.timingFilePath(), timing);
    EXPECT_EQ(runFolders(), folders) << "the sung-again folder went";
}

// Two tracks, the second one's take emptied: the mix of the first is the
// take, and the second is reported as left out, with its reason.
TEST_F(EditorControllerTakeCheckTest, ATrackWhoseTakeDoesNotReadIsDropped)
{
    openSong(songOf(QStringLiteral("Duet"),
                    {sungTrack(QStringLiteral("Kept"), QStringLiteral("TestVoiceA")),
                     sungTrack(QStringLiteral("Lost"), QStringLiteral("TestVoiceB"), 64)}));
    const ScopedEnv damage("FAKE_NEUTRINO_TAKE", "empty");
    const ScopedEnv only("FAKE_NEUTRINO_TAKE_IN", "/track2_Lost/");
    controller->startSynthesis(MixdownKind::allTracks);
    ASSERT_TRUE(waitForRun()) << logText();

    ASSERT_FALSE(state->takeHistory().isEmpty()) << logText();
    EXPECT_TRUE(state->takeHistory().first().wavPath.endsWith(QStringLiteral("/mix.wav")));
    EXPECT_EQ(state->lastSynthesisSucceeded(), false);
    EXPECT_EQ(controller->quickSynthFailMsg(),
              QStringLiteral(
                  "ミックスに入らなかったトラックがあります: Lost。合成の記録を確認してください。"));
    EXPECT_TRUE(state->synthesisLog().contains(
        QStringLiteral("⚠ トラック Lost をミックスに含められませんでした: 空のファイルです")))
        << logText();
}

} // namespace
} // namespace orvel::testing
