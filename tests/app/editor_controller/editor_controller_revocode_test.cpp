// Re-synthesis after an edit of the pitch curve or the timing, through the
// stand-in NEUTRINO: the skip flags it is run with, the earlier take left as
// it was, the reload of NEUTRINO's new f0, and refusals that leave nothing.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"
#include "support/fifo_release.h"
#include "support/scoped_env.h"

#include <functional>

#include <sys/stat.h>

using namespace orvel;

namespace orvel::testing {
namespace {

class EditorControllerRevocodeTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
        // The sung track has its own voice, and another track is current
        // when the re-synthesis starts.
        openSong(songOf(
            QStringLiteral("Take"),
            {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceB")), MusicTrack{}}));
        controller->startSynthesis(MixdownKind::allTracks);
        ASSERT_TRUE(waitForRun()) << logText();
        ASSERT_FALSE(controller->quickSynthFailed()) << logText();
        takeFolder = QDir(music()).filePath(runFolders().first());
        for (const char *name : {"output.wav", "output.f0", "timing.lab", "full.lab"})
            takeBytes.append(bytesOf(takeFolder + QLatin1Char('/') + QLatin1String(name)));
        state->pianoRollVM().selectTrack(qsizetype{1});
    }

    QList<QByteArray> currentTakeBytes() const
    {
        QList<QByteArray> bytes;
        for (const char *name : {"output.wav", "output.f0", "timing.lab", "full.lab"})
            bytes.append(bytesOf(takeFolder + QLatin1Char('/') + QLatin1String(name)));
        return bytes;
    }

    void raiseCurve()
    {
        PianoRollViewModel &vm = state->pianoRollVM();
        PitchCurve curve = *vm.editedPitchCurve();
        for (float &hz : curve.frequencies)
            if (hz > 0)
                hz *= 1.5f;
        vm.setEditedPitchCurve(curve);
    }

    void moveBoundary()
    {
        PianoRollViewModel &vm = state->pianoRollVM();
        PhonemeList rows = *vm.phonemes();
        ASSERT_GE(rows.phonemes.size(), 2);
        // 10 ms later; the stand-in's timing is in units of 100 ns.
        rows.phonemes[1].startNS += 100'000;
        rows.phonemes[0].endNS = rows.phonemes[1].startNS;
        vm.setPhonemes(rows);
    }

    QString editFolder() const { return takeFolder + QStringLiteral("_edit"); }

    QString takeFolder;
    QList<QByteArray> takeBytes;
};

// An edited curve: NEUTRINO skips timing and f0 in a new folder, the take's
// files stay byte for byte, the new take names the voice that sang, and the
// edited curve stays.
TEST_F(EditorControllerRevocodeTest, AnEditedCurveIsSungAgainBesideTheTake)
{
    raiseCurve();
    moveBoundary();
    const QList<float> edited = state->pianoRollVM().editedPitchCurve()->frequencies;
    controller->startRevocode();
    ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
    EXPECT_EQ(state->synthesisStage(), QStringLiteral("ボコーダ再実行中..."));
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_FALSE(controller->quickSynthFailed()) << logText();

    const QString log = state->synthesisLog().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("（--skip-timing --skip-f0）"))) << logText();
    EXPECT_TRUE(log.contains(QStringLiteral("read edited output.f0"))) << logText();
    EXPECT_TRUE(log.contains(QStringLiteral("voice TestVoiceB"))) << "the sung track's voice";
    EXPECT_TRUE(state->synthesisLog().last().startsWith(QStringLiteral("✓ f0編集を反映して")));
    EXPECT_EQ(currentTakeBytes(), takeBytes) << "the earlier take keeps its files";

    const QString wavPath = editFolder() + QStringLiteral("/output.wav");
    ASSERT_TRUE(QFileInfo::exists(wavPath));
    EXPECT_EQ(state->takeHistory().first().wavPath, wavPath);
    EXPECT_EQ(state->takeHistory().first().characterName, QStringLiteral("TestVoiceB"));
    EXPECT_EQ(state->takeHistory().first().title, QStringLiteral("Take"));
    EXPECT_EQ(state->takeHistory().size(), 2);
    PianoRollViewModel &vm = state->pianoRollVM();
    EXPECT_EQ(vm.f0FilePath(), editFolder() + QStringLiteral("/output.f0"));
    EXPECT_EQ(vm.editedPitchCurve()->frequencies, edited);
    EXPECT_TRUE(vm.isF0Edited());
    EXPECT_EQ(state->lastSynthesisSucceeded(), true);
    // The take was the track's voice: the new WAV is that voice now.
    EXPECT_EQ(state->trackVoiceWAVs().value(vm.document().tracks[0].id), wavPath);

    // A second edit sings beside the first, never into it.
    raiseCurve();
    controller->startRevocode();
    ASSERT_TRUE(waitForRun()) << logText();
    EXPECT_TRUE(QFileInfo::exists(editFolder() + QStringLiteral("-2/output.wav")));
}

// Only the timing edited: NEUTRINO predicts the f0 again, and it replaces the
// curve unless the curve changed while it ran.
TEST_F(EditorControllerRevocodeTest, TimingOnlyReloadsTheNewF0UnlessTheCurveChanged)
{
    PianoRollViewModel &vm = state->pianoRollVM();
    moveBoundary();
    controller->startRevocode();
    ASSERT_TRUE(waitForRun()) << logText();
    QString log = state->synthesisLog().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("（--skip-timing）"))) << logText();
    EXPECT_TRUE(log.contains(QStringLiteral("read edited timing.lab"))) << logText();
    EXPECT_EQ(state->synthesisLog().last(),
              QStringLiteral("✓ 音の境目の直しを反映して、f0 も推し直し、WAV を作り直しました"));
    EXPECT_EQ(vm.f0FilePath(), editFolder() + QStringLiteral("/output.f0"));
    EXPECT_FALSE(vm.isF0Edited());
    EXPECT_EQ(currentTakeBytes(), takeBytes);

    // The same again, with the curve brushed while NEUTRINO works.
    moveBoundary();
    bool brushed = false;
    const QMetaObject::Connection brush =
        QObject::connect(state.get(), &AppState::propertyChanged, [&](AppState::Property p) {
            if (p == AppState::Property::synthesisLog && !brushed && state->isSynthesizing()) {
                brushed = true;
                raiseCurve();
            }
        });
    controller->startRevocode();
    const bool ended = waitForRun();
    QObject::disconnect(brush);
    ASSERT_TRUE(ended) << logText();
    ASSERT_TRUE(brushed);
    EXPECT_TRUE(state->synthesisLog().last().startsWith(
        QStringLiteral("✓ 音の境目の直しを反映して WAV を作り直しました。作り直している間に")));
    EXPECT_TRUE(vm.isF0Edited()) << "the brushed curve stays";
}

// A label file of the take that is a FIFO or a link to a device refuses the
// run at once, with the file and the reason, and leaves no folder; the
// copies of regular files are files of the program's own mode.
TEST_F(EditorControllerRevocodeTest, TheTakesFilesAreCopiedAsOutsideInput)
{
    const QString label = takeFolder + QStringLiteral("/full.lab");
    const QByteArray labelBytes = bytesOf(label);
    const QByteArray encoded = QFile::encodeName(label);
    const std::function<void()> replacements[] = {
        [&] { ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0); },
        [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), label)); },
    };
    for (const auto &replace : replacements) {
        ASSERT_TRUE(QFile::remove(label));
        replace();
        raiseCurve();
        controller->setQuickSynthFailMsg(QString());
        expectNoWaitOn(label, [&] { controller->startRevocode(); }, "the copy");
        EXPECT_FALSE(state->isSynthesizing());
        EXPECT_EQ(controller->quickSynthFailMsg(),
                  QStringLiteral("再合成の準備に失敗しました: %1（通常のファイルではありません）")
                      .arg(label));
        EXPECT_EQ(runFolders(), QStringList{QFileInfo(takeFolder).fileName()});
    }

    ASSERT_TRUE(QFile::remove(label));
    writeFile(label, labelBytes);
    ASSERT_EQ(::chmod(encoded.constData(), 0604), 0);
    // The process's file mode mask, read without changing it.
    mode_t mask = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Umask:"))
            mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    raiseCurve();
    controller->startRevocode();
    ASSERT_TRUE(waitForRun()) << logText();
    struct stat copied {};
    ASSERT_EQ(::stat(QFile::encodeName(editFolder() + QStringLiteral("/full.lab")).constData(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(bytesOf(editFolder() + QStringLiteral("/full.lab")), labelBytes);
}

// Refused or failed re-syntheses leave no folder and the editor pointing at
// the take.
TEST_F(EditorControllerRevocodeTest, RefusalsLeaveNoFolder)
{
    PianoRollViewModel &vm = state->pianoRollVM();
    const std::optional<QString> f0 = vm.f0FilePath();
    const std::optional<QString> timing = vm.timingFilePath();

    controller->startRevocode();
    EXPECT_EQ(controller->quickSynthFailMsg(), QStringLiteral("f0編集データがありません"));

    raiseCurve();
    state->setIsSynthesizing(true);
    controller->startRevocode();
    EXPECT_EQ(controller->quickSynthFailMsg(),
              QStringLiteral("現在合成中です。完了をお待ちください。"));
    state->setIsSynthesizing(false);

    // The engine is busy with something else: the run fails at once.
    const QString sleeper = scratch(QStringLiteral("sleep.sh"));
    writeFile(sleeper, "sleep 30\n");
    bool exited = false;
    controller->engine().shell().run(sleeper, scratch(QString()), [](const QString &) {},
                                     [&](int, const QString &) { exited = true; });
    ASSERT_TRUE(controller->engine().shell().isRunning());
    controller->setQuickSynthFailed(false);
    controller->startRevocode();
    EXPECT_FALSE(state->isSynthesizing());
    EXPECT_EQ(controller->quickSynthFailMsg(),
              QStringLiteral("ボコーダ再実行に失敗しました。ログを確認してください。"));
    EXPECT_TRUE(state->synthesisLog().contains(
        QStringLiteral("⚠ 既に処理中です。完了を待つかキャンセルしてください。")));
    controller->engine().shell().cancel();
    EXPECT_TRUE(waitUntil([&] { return exited; }));

    EXPECT_EQ(runFolders(), QStringList{QFileInfo(takeFolder).fileName()});
    EXPECT_EQ(vm.f0FilePath(), f0);
    EXPECT_EQ(vm.timingFilePath(), timing);
    EXPECT_EQ(currentTakeBytes(), takeBytes);
    EXPECT_EQ(state->takeHistory().size(), 1);
}

// A re-synthesis the user stops is told as stopped, without an error box;
// the editor points at the take again, the take keeps its files, and the
// folder the run worked in goes.
TEST_F(EditorControllerRevocodeTest, AStoppedReSynthesisLeavesTheTakeAsItWas)
{
    PianoRollViewModel &vm = state->pianoRollVM();
    const std::optional<QString> f0 = vm.f0FilePath();
    raiseCurve();
    const ScopedEnv slow("FAKE_NEUTRINO_DELAY_MS", "30000");
    controller->startRevocode();
    ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
    ASSERT_TRUE(waitUntil([&] { return logText().find("(slow)") != std::string::npos; }))
        << logText();
    controller->cancelRunningSynthesis();
    ASSERT_TRUE(waitForRun(20'000)) << logText();

    EXPECT_FALSE(controller->quickSynthFailed()) << controller->quickSynthFailMsg().toStdString();
    EXPECT_TRUE(state->synthesisLog().contains(QStringLiteral("合成を中止しました"))) << logText();
    EXPECT_EQ(state->lastSynthesisSucceeded(), false);
    EXPECT_EQ(vm.f0FilePath(), f0);
    EXPECT_TRUE(vm.unsungEdits().pitch);
    EXPECT_EQ(state->takeHistory().size(), 1);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(editFolder()); }, 30'000));
    EXPECT_EQ(runFolders(), QStringList{QFileInfo(takeFolder).fileName()});
    EXPECT_EQ(currentTakeBytes(), takeBytes);
}

} // namespace
} // namespace orvel::testing
