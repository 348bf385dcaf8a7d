// Runs the user stops, at every moment of a run of one track or of several,
// through the stand-in NEUTRINO: told as stopped, never as an error, counted
// as failed, and leaving no folder and no mix behind; and runs whose singer
// fails on its own, which keep their error.
#include "app/editor_controller_fixture.h"

#include "support/scoped_env.h"

#include <QDirIterator>
#include <QTimer>

using namespace orvel;

namespace orvel::testing {
namespace {

const QString kStopped = QStringLiteral("合成を中止しました");

class EditorControllerStopTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeController();
        useStandIn();
        watch =
            QObject::connect(state.get(), &AppState::propertyChanged, [this](AppState::Property p) {
                if (p == AppState::Property::synthesisStage && onStage)
                    onStage(state->synthesisStage());
                if (p == AppState::Property::synthesisLog && onLog)
                    onLog(state->synthesisLog().join(QLatin1Char('\n')));
                if (p == AppState::Property::isSynthesizing && state->isSynthesizing() && onRunStart)
                    onRunStart();
            });
    }

    void TearDown() override { QObject::disconnect(watch); }

    void openSong(qsizetype tracks)
    {
        QList<MusicTrack> list{sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))};
        if (tracks > 1)
            list.append(sungTrack(QStringLiteral("Alto"), QStringLiteral("TestVoiceB"), 64));
        EditorControllerFixture::openSong(songOf(QStringLiteral("Stop"), list));
    }

    // Every mix.wav under the Music folder.
    QStringList mixes() const
    {
        QStringList found;
        QDirIterator it(music(), {QStringLiteral("mix.wav")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }

    QMetaObject::Connection watch;
    std::function<void(const QString &)> onStage;
    std::function<void(const QString &)> onLog;
    std::function<void()> onRunStart;
};

// A cancel at each moment of a run: before its first process, during a
// track (one that ends at the terminate request, and one that ignores it
// until the kill), between two tracks and while the takes are mixed. Each
// ends without an error box, says that it was stopped in the log and in
// the overlay's note, counts as failed (no take; the AI job finished and
// not succeeded, told that it was stopped), and leaves neither its folder
// nor a mix. The folder of a program that outlives bash goes only after
// that program.
TEST_F(EditorControllerStopTest, ACancelAtAnyMomentIsToldAsAStopAndLeavesNothing)
{
    const struct {
        const char *moment;
        qsizetype tracks;
        const char *envName;
        const char *envValue;
        // What shows the moment: the run's start, a stage or a log line
        // that begins with or holds it.
        bool atStart;
        const char *stage;
        const char *logLine;
        bool queued;       // the cancel comes one turn later, as a click does
        bool outlivesBash; // a program of the run is still there at its end
    } rows[] = {
        {"before the first process", 1, nullptr, nullptr, true, nullptr, nullptr, false, false},
        {"before the first of two tracks", 2, nullptr, nullptr, true, nullptr, nullptr, false,
         false},
        {"during a track", 1, "FAKE_NEUTRINO_DELAY_MS", "30000", false, nullptr, "(slow)", true,
         false},
        {"during the first of two tracks", 2, "FAKE_NEUTRINO_DELAY_MS", "30000", false, nullptr,
         "(slow)", true, false},
        {"during a track that ignores the terminate request", 1, "FAKE_NEUTRINO_MODE", "hang",
         false, nullptr, "[2/4]", true, true},
        {"between two tracks", 2, nullptr, nullptr, false, "2/2: Alto — 合成準備中...", nullptr,
         false, false},
        {"during the mix", 2, nullptr, nullptr, false, "2/2: ミックス", nullptr, true, false},
    };
    for (const auto &row : rows) {
        for (const bool forAI : {false, true}) {
            SCOPED_TRACE(std::string(row.moment) + (forAI ? ", AI" : ", menu"));
            std::unique_ptr<ScopedEnv> env;
            if (row.envName)
                env = std::make_unique<ScopedEnv>(row.envName, row.envValue);
            openSong(row.tracks);
            bool cancelled = false;
            const auto cancel = [&] {
                if (cancelled)
                    return;
                cancelled = true;
                if (row.queued)
                    QTimer::singleShot(0, controller.get(),
                                       [this] { controller->cancelRunningSynthesis(); });
                else
                    controller->cancelRunningSynthesis();
            };
            onStage = [&](const QString &stage) {
                if (row.stage && stage.startsWith(QString::fromUtf8(row.stage)))
                    cancel();
            };
            onLog = [&](const QString &log) {
                if (row.logLine && log.contains(QString::fromUtf8(row.logLine)))
                    cancel();
            };
            onRunStart = [&] {
                if (row.atStart)
                    cancel();
            };
            const auto job = startMixdown(forAI);
            ASSERT_TRUE(waitForRun(60'000)) << logText();
            const QStringList foldersAtEnd = runFolders();
            onStage = nullptr;
            onLog = nullptr;
            onRunStart = nullptr;
            ASSERT_TRUE(cancelled) << "the moment never came: " << logText();

            EXPECT_FALSE(controller->quickSynthFailed()) << controller->quickSynthFailMsg().toStdString();
            EXPECT_EQ(state->lastSynthesisSucceeded(), false);
            EXPECT_TRUE(state->takeHistory().isEmpty());
            EXPECT_TRUE(state->synthesisLog().contains(kStopped)) << logText();
            EXPECT_FALSE(state->synthesisLog().join(QLatin1Char('\n')).contains(QStringLiteral("失敗")))
                << logText();
            EXPECT_EQ(state->stoppedRunNote(), kStopped);
            if (forAI) {
                EXPECT_TRUE(job->finished);
                EXPECT_FALSE(job->succeeded);
                EXPECT_FALSE(job->wavPath);
                EXPECT_EQ(job->refusal, kStopped);
            }
            if (row.outlivesBash)
                EXPECT_EQ(foldersAtEnd.size(), 1) << "the folder went before the run's last program";
            EXPECT_TRUE(waitUntil([&] { return runFolders().isEmpty(); }, 30'000))
                << runFolders().join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(mixes().isEmpty()) << mixes().join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(controller->engine().shell().isRunning());
        }
    }
}

// A file the user put into the run's folder while it sang keeps the folder,
// with that file in it; what the run made there goes all the same.
TEST_F(EditorControllerStopTest, AStoppedRunsFolderHoldingAFileOfTheUsersStays)
{
    const ScopedEnv slow("FAKE_NEUTRINO_DELAY_MS", "30000");
    openSong(2);
    QString mine;
    onLog = [&](const QString &log) {
        if (!mine.isEmpty() || !log.contains(QStringLiteral("(slow)")))
            return;
        mine = QDir(music()).filePath(runFolders().value(0) + QStringLiteral("/notes.txt"));
        writeFile(mine, "mine");
        controller->cancelRunningSynthesis();
    };
    startMixdown(false);
    ASSERT_TRUE(waitForRun(60'000)) << logText();
    onLog = nullptr;
    ASSERT_FALSE(mine.isEmpty());
    EXPECT_TRUE(waitUntil(
        [&] {
            const QDir run = QFileInfo(mine).dir();
            return run.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
                   QStringList{QStringLiteral("notes.txt")};
        },
        30'000))
        << QFileInfo(mine).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    EXPECT_EQ(bytesOf(mine), QByteArray("mine"));
}

// A singer that fails on its own is a failure, as before: the error box
// with its text, no stopped note, and the folder with the log's evidence.
TEST_F(EditorControllerStopTest, ARunWhoseSingerFailsStillShowsTheErrorBox)
{
    const ScopedEnv fail("FAKE_NEUTRINO_MODE", "fail");
    const struct {
        qsizetype tracks;
        const char *message;
    } rows[] = {
        {1, "合成が失敗しました。メニュー「ミックスダウン」→「合成の記録を表示…」でログを確認して"
            "ください。"},
        {2, "マルチトラック合成に失敗しました。メニュー「ミックスダウン」→「合成の記録を表示…」で"
            "ログを確認してください。"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tracks);
        controller->setQuickSynthFailed(false);
        openSong(row.tracks);
        const qsizetype before = runFolders().size();
        startMixdown(false);
        ASSERT_TRUE(waitForRun()) << logText();
        EXPECT_TRUE(controller->quickSynthFailed());
        EXPECT_EQ(controller->quickSynthFailMsg(), QString::fromUtf8(row.message));
        EXPECT_EQ(state->lastSynthesisSucceeded(), false);
        EXPECT_FALSE(state->stoppedRunNote());
        EXPECT_FALSE(state->synthesisLog().contains(kStopped)) << logText();
        EXPECT_EQ(runFolders().size(), before + 1);
    }
}

// A window closed during a run stops it as its cancel does: the other
// windows and the AI client hear that it was stopped, and the folder goes
// once the run's programs have, before the editor is gone.
TEST_F(EditorControllerStopTest, AnEditorClosedDuringARunStopsItAndRemovesItsFolder)
{
    const ScopedEnv hang("FAKE_NEUTRINO_MODE", "hang");
    openSong(2);
    const auto job = startMixdown(true);
    ASSERT_TRUE(waitUntil([&] { return logText().find("[2/4]") != std::string::npos; }))
        << logText();
    ASSERT_EQ(runFolders().size(), 1);
    controller.reset();
    EXPECT_FALSE(state->isSynthesizing());
    EXPECT_EQ(state->lastSynthesisSucceeded(), false);
    EXPECT_TRUE(state->synthesisLog().contains(kStopped)) << logText();
    EXPECT_TRUE(job->finished);
    EXPECT_FALSE(job->succeeded);
    EXPECT_EQ(job->refusal, kStopped);
    EXPECT_TRUE(runFolders().isEmpty()) << runFolders().join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace orvel::testing
