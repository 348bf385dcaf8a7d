// Termination signals quit through the event loop: in this process, and in
// the built orvel, where a SIGTERM after an edit leaves the edit for the
// next start's recovery offer.
#include "app/lifecycle/termination_signals.h"

#include "app/autosave/auto_save_manager.h"
#include "app/picture_decode_pool.h"
#include "model/song_file.h"
#include "support/held_picture_decodes.h"
#include "support/scratch_session.h"
#include "support/singer_processes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

using namespace orvel;

namespace {

void turnEventLoopUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Past a grace on the monotonic clock, which is what the handler reads.
void waitPast(std::chrono::milliseconds grace)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= grace.count() + 50)
        QThread::msleep(10);
}

bool handledBy(int signal, void (*handler)(int))
{
    struct sigaction now {};
    return ::sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
           now.sa_handler == handler;
}

TEST(TerminationSignalsTest, EachSignalQuitsOnceFromTheEventLoopAndGetsItsActionBack)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(TerminationSignals::signalName(signal));
        ASSERT_TRUE(handledBy(signal, SIG_DFL));
        QList<int> quits;
        {
            TerminationSignals termination([&quits](int received) { quits.append(received); });
            ASSERT_TRUE(termination.isInstalled());
            ASSERT_EQ(::raise(signal), 0);
            EXPECT_TRUE(quits.isEmpty()) << "quit ran inside the signal handler";
            turnEventLoopUntil([&] { return !quits.isEmpty(); }, 30'000);
            QCoreApplication::processEvents();
            EXPECT_EQ(quits, QList<int>{signal});
        }
        EXPECT_TRUE(handledBy(signal, SIG_DFL));
    }
}

// nohup starts a program with SIGHUP ignored, and it must stay so.
TEST(TerminationSignalsTest, ASignalIgnoredFromTheStartStaysIgnored)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    bool quit = false;
    {
        TerminationSignals termination([&quit](int) { quit = true; });
        EXPECT_TRUE(handledBy(SIGHUP, SIG_IGN));
        ASSERT_EQ(::raise(SIGHUP), 0);
        turnEventLoopUntil([] { return false; }, 200);
        EXPECT_FALSE(quit);
    }
    EXPECT_TRUE(handledBy(SIGHUP, SIG_IGN));
    ::sigaction(SIGHUP, &before, nullptr);
}

// Signals within the grace of the first request belong to the quit it
// began: a logout's pair quits once, with the first signal. One after the
// grace, whether the loop has got to the first request or the quit hangs,
// ends the program with its signal.
TEST(TerminationSignalsDeathTest, FurtherSignalsJoinTheQuitUntilTheGraceEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::chrono::milliseconds grace{300};
    const struct {
        const char *name;
        bool quitRuns;
        bool afterTheGrace;
        std::function<bool(int)> ended;
    } cases[] = {
        {"a second signal at once", true, false, ::testing::ExitedWithCode(0)},
        {"one after the grace, before the loop got to the first", false, true,
         ::testing::KilledBySignal(SIGINT)},
        {"one after the grace, the quit run", true, true, ::testing::KilledBySignal(SIGINT)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                QList<int> quits;
                TerminationSignals termination([&quits](int signal) { quits.append(signal); }, grace);
                ::raise(SIGTERM);
                ::raise(c.afterTheGrace ? SIGTERM : SIGHUP);
                if (c.quitRuns)
                    turnEventLoopUntil([&] { return !quits.isEmpty(); }, 30'000);
                if (c.afterTheGrace) {
                    waitPast(grace);
                    ::raise(SIGINT);
                }
                QCoreApplication::processEvents();
                std::_Exit(quits == QList<int>{SIGTERM} ? 0 : 1);
            },
            c.ended, "");
    }
}

// The end of the event loop is not the end of the quit: the program's
// objects go after it, its background work finishing, and a signal then
// belongs to the quit as before, whether the quit began with a signal or
// with the Quit command. The quit is called no more. After the grace a
// signal still ends the program at once.
TEST(TerminationSignalsDeathTest, TheGraceLastsThroughTheTeardown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::chrono::milliseconds grace{300};
    const struct {
        const char *name;
        bool quitBySignal;
        bool afterTheGrace;
        std::function<bool(int)> ended;
    } cases[] = {
        {"a signal's quit, then signals in the teardown", true, false, ::testing::ExitedWithCode(0)},
        {"the Quit command, then signals in the teardown", false, false,
         ::testing::ExitedWithCode(0)},
        {"a signal's quit, then one after the grace", true, true, ::testing::KilledBySignal(SIGINT)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                QList<int> quits;
                auto termination = std::make_unique<TerminationSignals>(
                    [&quits](int signal) { quits.append(signal); }, grace);
                if (c.quitBySignal) {
                    ::raise(SIGTERM);
                    turnEventLoopUntil([&] { return !quits.isEmpty(); }, 30'000);
                }
                TerminationSignals::keepThroughTeardown(std::move(termination));
                if (c.afterTheGrace) {
                    waitPast(grace);
                    ::raise(SIGINT);
                } else {
                    ::raise(SIGTERM);
                    ::raise(SIGHUP);
                }
                QCoreApplication::processEvents();
                const QList<int> expected =
                    c.quitBySignal ? QList<int>{SIGTERM} : QList<int>{};
                std::_Exit(quits == expected ? 0 : 1);
            },
            c.ended, "");
    }
}

// At the end the program waits for the pictures still decoding, however
// long they take; a signal past the grace ends it at once all the same.
TEST(TerminationSignalsDeathTest, ASignalPastTheGraceEndsTheWaitForPictures)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::chrono::milliseconds grace{300};
    EXPECT_EXIT(
        {
            QList<int> quits;
            auto termination = std::make_unique<TerminationSignals>(
                [&quits](int signal) { quits.append(signal); }, grace);
            ::raise(SIGTERM);
            turnEventLoopUntil([&] { return !quits.isEmpty(); }, 30'000);
            TerminationSignals::keepThroughTeardown(std::move(termination));
            orvel::testing::HeldPictureDecodes neverLetGo;
            if (!neverLetGo.allHeld())
                std::_Exit(2);
            std::thread([grace] {
                waitPast(grace);
                ::raise(SIGINT);
            }).detach();
            PictureDecodePool::finishUnderWay();
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

// --- The built program ------------------------------------------------------------------

// Tool calls to the running orvel through the built bridge.
class Bridge {
  public:
    explicit Bridge(const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(test::builtProgram(QStringLiteral("orvel-mcp")), {});
        m_ready = request(QStringLiteral("initialize"),
                          {{QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18")},
                           {QStringLiteral("capabilities"), QJsonObject()},
                           {QStringLiteral("clientInfo"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("termination")},
                                        {QStringLiteral("version"), QStringLiteral("1.0")}}}})
                      .contains(QStringLiteral("result"));
        if (m_ready)
            send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("method"), QStringLiteral("notifications/initialized")}});
    }
    ~Bridge()
    {
        m_process.closeWriteChannel();
        test::awaitEndOrKill(m_process, 10'000);
    }

    // The answer's text as JSON, none for no answer or an error.
    std::optional<QJsonObject> call(const QString &tool, const QJsonObject &arguments)
    {
        if (!m_ready)
            return std::nullopt;
        const QJsonObject result =
            request(QStringLiteral("tools/call"),
                    {{QStringLiteral("name"), tool}, {QStringLiteral("arguments"), arguments}})
                .value(QStringLiteral("result"))
                .toObject();
        if (result.isEmpty() || result.value(QStringLiteral("isError")).toBool(true))
            return std::nullopt;
        const QString text = result.value(QStringLiteral("content"))
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value(QStringLiteral("text"))
                                 .toString();
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

  private:
    void send(const QJsonObject &message)
    {
        m_process.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    }
    QJsonObject request(const QString &method, const QJsonObject &params)
    {
        send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
              {QStringLiteral("id"), ++m_id},
              {QStringLiteral("method"), method},
              {QStringLiteral("params"), params}});
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine() && clock.elapsed() < 60'000 &&
               m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(500);
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

    QProcess m_process;
    int m_id = 0;
    bool m_ready = false;
};

class TerminatedProgramTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!QFileInfo(test::builtProgram(QStringLiteral("orvel"))).isExecutable() ||
            !QFileInfo(test::builtProgram(QStringLiteral("orvel-mcp"))).isExecutable())
            GTEST_SKIP() << "orvel and orvel-mcp are not built beside the tests";
        ASSERT_TRUE(m_home.isValid());
        for (const char *folder : {".config/Orvel", ".local/share/Orvel", ".cache", "run"})
            ASSERT_TRUE(QDir(m_home.path()).mkpath(QString::fromLatin1(folder)));
        QFile::setPermissions(home(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings defaults(home(QStringLiteral(".config/Orvel/Orvel.conf")), QSettings::IniFormat);
        defaults.setValue(QStringLiteral("orvelMcpEnabled"), true);
        // Past the first-run sheets and the tutorial, just told about
        // updates: nothing waits on the window.
        defaults.setValue(QStringLiteral("orvel.hasSeenIntro"), true);
        defaults.setValue(QStringLiteral("orvel.hasSeenTutorial"), true);
        defaults.setValue(QStringLiteral("orvel.update.lastCheck"),
                          double(QDateTime::currentSecsSinceEpoch()));
        defaults.sync();
        // With the timer off, only the quit can leave a snapshot.
        QFile settings(supportFolder() + QStringLiteral("/autosave.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(AutoSaveSettings{AutoSaveSettings::Interval::off, 50}.toJson());
    }

    void TearDown() override
    {
        if (m_app && m_app->state() != QProcess::NotRunning) {
            m_app->kill();
            m_app->waitForFinished(10'000);
        }
        // What a failed test left singing.
        if (m_singers && test::groupAlive(*m_singers))
            ::kill(-*m_singers, SIGKILL);
    }

    QString home(const QString &relative) const { return m_home.filePath(relative); }
    QString supportFolder() const { return home(QStringLiteral(".local/share/Orvel")); }

    // A saved song of three notes, sung by the stand-in's first voice.
    QString writeThreeNoteSong(const QString &title)
    {
        MusicDocument song;
        song.title = title;
        for (int i = 0; i < 3; ++i)
            song.tracks[0].notes.append(NoteEvent(480 * (i + 1), 480, 60 + i, 100, QStringLiteral("ら")));
        const QString path = home(QStringLiteral("song.rkproj"));
        EXPECT_FALSE(SongFile::writeToPath(song, path).has_value());
        return path;
    }

    // Starts orvel on the song, its standard error kept, and waits until it
    // shows the song; the session it runs in.
    QProcessEnvironment startOn(const QString &path, const QString &title,
                                const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment session = test::scratchSession(m_home.path());
        session.insert(extra);
        m_app = std::make_unique<QProcess>();
        m_app->setProcessEnvironment(session);
        m_app->setStandardOutputFile(QProcess::nullDevice());
        // In a file: a pipe nobody reads while the test waits could fill up.
        m_app->setStandardErrorFile(home(QStringLiteral("stderr.log")));
        m_app->start(test::builtProgram(QStringLiteral("orvel")), {path});
        EXPECT_TRUE(m_app->waitForStarted(30'000));
        EXPECT_TRUE(test::pollUntil(
            [&] {
                if (m_app->state() == QProcess::NotRunning)
                    return true;
                const std::optional<QJsonObject> summary =
                    Bridge(session).call(QStringLiteral("document_summary"), {});
                return summary && summary->value(QStringLiteral("title")) == title;
            },
            120'000, 250));
        EXPECT_EQ(m_app->state(), QProcess::Running);
        return session;
    }

    static bool addFourthNote(const QProcessEnvironment &session)
    {
        const QJsonObject note{{QStringLiteral("tick"), 480 * 4},
                               {QStringLiteral("duration"), 480},
                               {QStringLiteral("pitch"), 67},
                               {QStringLiteral("lyric"), QStringLiteral("る")}};
        return Bridge(session)
            .call(QStringLiteral("notes_add"),
                  {{QStringLiteral("track"), 0}, {QStringLiteral("notes"), QJsonArray{note}}})
            .has_value();
    }

    // The program ended by itself with status 0, with no fault reported.
    void expectCleanEnd()
    {
        ASSERT_TRUE(m_app->waitForFinished(60'000));
        QFile log(home(QStringLiteral("stderr.log")));
        const QString errors = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        EXPECT_EQ(m_app->exitStatus(), QProcess::NormalExit) << "ended by a signal\n" << errors.toStdString();
        EXPECT_EQ(m_app->exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QLatin1String("runtime error")) ||
                     errors.contains(QLatin1String("Sanitizer")))
            << errors.toStdString();
        EXPECT_TRUE(QDir(supportFolder() + QStringLiteral("/CrashReports"))
                        .entryList(QDir::Files | QDir::NoDotAndDotDot)
                        .isEmpty())
            << "a crash report was written";
    }

    // What the next start offers: the song with its fourth note.
    void expectTheEditOffered(const QString &path, const QString &title)
    {
        AutoSaveManager::Environment environment;
        environment.supportFolder = supportFolder();
        const AutoSaveManager next(environment);
        const QList<AutoSaveSnapshot> offered = next.recoverableSnapshots(14);
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(offered[0].title, title);
        EXPECT_EQ(offered[0].noteCount, 4);
        EXPECT_EQ(offered[0].projectPath, path);
    }

    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_app;
    std::optional<pid_t> m_singers;
};

TEST_F(TerminatedProgramTest, ASigtermAfterAnEditLeavesTheEditForTheNextStart)
{
    MusicDocument song;
    song.title = QStringLiteral("終わる前の歌");
    for (int i = 0; i < 3; ++i)
        song.tracks[0].notes.append(NoteEvent(480 * i, 480, 60 + i, 100, QStringLiteral("ら")));
    const QString path = home(QStringLiteral("song.rkproj"));
    ASSERT_FALSE(SongFile::writeToPath(song, path).has_value());

    const QProcessEnvironment session = test::scratchSession(m_home.path());
    m_app = std::make_unique<QProcess>();
    m_app->setProcessEnvironment(session);
    m_app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_app->setStandardOutputFile(QProcess::nullDevice());
    m_app->start(test::builtProgram(QStringLiteral("orvel")), {path});
    ASSERT_TRUE(m_app->waitForStarted(30'000));

    // A sanitised build takes a while to come up with the song.
    std::optional<QJsonObject> summary;
    ASSERT_TRUE(test::pollUntil(
        [&] {
            if (m_app->state() == QProcess::NotRunning)
                return true;
            summary = Bridge(session).call(QStringLiteral("document_summary"), {});
            return summary && summary->value(QStringLiteral("title")) == song.title;
        },
        120'000, 250));
    ASSERT_EQ(m_app->state(), QProcess::Running);

    {
        Bridge bridge(session);
        const QJsonObject note{{QStringLiteral("tick"), 480 * 3},
                               {QStringLiteral("duration"), 480},
                               {QStringLiteral("pitch"), 67},
                               {QStringLiteral("lyric"), QStringLiteral("る")}};
        ASSERT_TRUE(bridge.call(
            QStringLiteral("notes_add"),
            {{QStringLiteral("track"), 0}, {QStringLiteral("notes"), QJsonArray{note}}}));
    }

    m_app->terminate();
    ASSERT_TRUE(m_app->waitForFinished(60'000));
    EXPECT_EQ(m_app->exitStatus(), QProcess::NormalExit) << "the signal's default action ended it";
    EXPECT_EQ(m_app->exitCode(), 0);

    // What the next start offers.
    AutoSaveManager::Environment environment;
    environment.supportFolder = supportFolder();
    const AutoSaveManager next(environment);
    const QList<AutoSaveSnapshot> offered = next.recoverableSnapshots(14);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].title, song.title);
    EXPECT_EQ(offered[0].noteCount, 4);
    EXPECT_EQ(offered[0].projectPath, path);
    QFile snapshot(offered[0].path);
    ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
    const SongFileReadResult read = SongFile::read(snapshot.readAll());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.document->tracks[0].notes.size(), 4);
    EXPECT_EQ(read.document->tracks[0].notes.at(3).lyric, QStringLiteral("る"));
}

// A logout sends SIGTERM and, at once, SIGHUP; two quick SIGTERMs come from
// an impatient sender. Either pair is one request to quit: the quit still
// writes its last snapshot.
TEST_F(TerminatedProgramTest, TwoSignalsBackToBackQuitOnceAndKeepTheEdit)
{
    const struct {
        const char *name;
        int first, second;
    } pairs[] = {{"a logout: SIGTERM, SIGHUP", SIGTERM, SIGHUP}, {"SIGTERM twice", SIGTERM, SIGTERM}};
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.name);
        QDir(supportFolder() + QStringLiteral("/AutoSaves")).removeRecursively();
        const QString title = QStringLiteral("ログアウト前の歌");
        const QString path = writeThreeNoteSong(title);
        const QProcessEnvironment session = startOn(path, title);
        ASSERT_EQ(m_app->state(), QProcess::Running);
        ASSERT_TRUE(addFourthNote(session));

        const auto pid = static_cast<pid_t>(m_app->processId());
        ASSERT_EQ(::kill(pid, pair.first), 0);
        ASSERT_EQ(::kill(pid, pair.second), 0);
        expectCleanEnd();
        expectTheEditOffered(path, title);
    }
}

// Nobody answers a question after a signal: with the snapshots' folder
// unwritable the quit still ends at once, and the log says why the edit
// could not be kept, in the system's own words for the folder that could
// not be made.
TEST_F(TerminatedProgramTest, ASigtermWhoseLastSnapshotFailsQuitsWithoutAskingAndLogsWhy)
{
    // A plain file where the snapshots' folder should be.
    QFile blocker(supportFolder() + QStringLiteral("/AutoSaves"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString title = QStringLiteral("残せない歌");
    const QString path = writeThreeNoteSong(title);
    const QProcessEnvironment session = startOn(path, title);
    ASSERT_EQ(m_app->state(), QProcess::Running);
    ASSERT_TRUE(addFourthNote(session));

    m_app->terminate();
    expectCleanEnd();
    QFile log(home(QStringLiteral("stderr.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString errors = QString::fromUtf8(log.readAll());
    const qsizetype start = errors.indexOf(QStringLiteral("[AppState] ⚠"));
    ASSERT_GE(start, 0) << errors.toStdString();
    const QString logged = errors.mid(start).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(logged.contains(qt_error_string(ENOTDIR))) << errors.toStdString();
}

// SIGTERM while the stand-in NEUTRINO sings (and ignores SIGTERM itself):
// the run is cancelled, every program of it ended, its script and orvel's
// temporary folder that held it removed, and the quit still keeps the edit.
TEST_F(TerminatedProgramTest, ASigtermDuringARunEndsTheRunAndKeepsTheEdit)
{
    QFile config(supportFolder() + QStringLiteral("/config.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QJsonDocument(QJsonObject{{QStringLiteral("neutrinoDirectory"),
                                            QStringLiteral(ORVEL_FAKE_NEUTRINO)},
                                           {QStringLiteral("selectedCharacterName"),
                                            QStringLiteral("TestVoiceA")},
                                           {QStringLiteral("numThreads"), 1}})
                     .toJson());
    config.close();
    const QString title = QStringLiteral("歌いかけの歌");
    const QString path = writeThreeNoteSong(title);
    // A temporary location of the test's own: the one orvel folder there
    // is this orvel's.
    const QString temporary = home(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    QProcessEnvironment hanging;
    hanging.insert(QStringLiteral("FAKE_NEUTRINO_MODE"), QStringLiteral("hang"));
    hanging.insert(QStringLiteral("TMPDIR"), temporary);
    const QProcessEnvironment session = startOn(path, title, hanging);
    ASSERT_EQ(m_app->state(), QProcess::Running);

    ASSERT_TRUE(Bridge(session).call(QStringLiteral("sing_start"), {}));
    // The run's programs name its folder in the Music folder.
    std::optional<pid_t> &group = m_singers;
    ASSERT_TRUE(test::pollUntil(
        [&] {
            group = test::processGroupMentioning(home(QStringLiteral("Music/")));
            return group.has_value() || m_app->state() == QProcess::NotRunning;
        },
        60'000, 100));
    ASSERT_TRUE(group.has_value());
    // The script the run's programs were started from.
    const QStringList folders =
        QDir(temporary).entryList({QStringLiteral("orvel-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const QString folder = temporary + QLatin1Char('/') + folders[0];
    const QStringList scripts = QDir(folder).entryList({QStringLiteral("rk_run_*.sh")}, QDir::Files);
    ASSERT_EQ(scripts.size(), 1);
    const QString script = folder + QLatin1Char('/') + scripts[0];
    ASSERT_TRUE(addFourthNote(session));

    m_app->terminate();
    expectCleanEnd();
    EXPECT_TRUE(test::pollUntil([&] { return !test::groupAlive(*group); }, 30'000, 100))
        << "a program of the run outlived orvel";
    EXPECT_FALSE(QFileInfo::exists(script)) << "the run's script was left";
    EXPECT_FALSE(QFileInfo::exists(folder)) << "orvel's temporary folder was left";
    expectTheEditOffered(path, title);
}

} // namespace
