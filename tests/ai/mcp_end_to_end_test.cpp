// The whole command channel as a user's AI client meets it: the built orvel
// on the offscreen platform in a home folder of the test's own, and the
// built orvel-mcp bridge talking to it over the channel's socket. A client
// on the bridge's standard streams opens a small song of the test fixtures,
// reads and edits it, undoes a step, sings it with the stand-in NEUTRINO and
// saves it; then the application is killed and a new one takes over the
// stale socket. The same session runs again through the official MCP client
// SDK when the bridge's tests have installed it.
#include "ai/mcp_client_setup.h"
#include "model/song_file.h"
#include "support/scratch_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace orvel;

namespace {

// Written for the tests: one track of 22 notes with hiragana lyrics.
const QString kSong = QStringLiteral("songs/star_song.musicxml");

using test::awaitEndOrKill;
using test::builtProgram;

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    return test::pollUntil(done, milliseconds, 50);
}

// One tool call's answer: the text of its content and whether it is an error.
struct ToolAnswer {
    QString text;
    bool isError = true;
    QJsonObject object() const { return QJsonDocument::fromJson(text.toUtf8()).object(); }
};

// Something that takes tool calls to the bridge: JSON-RPC written by hand,
// or the SDK's client behind a small script.
class ToolClient {
  public:
    virtual ~ToolClient() = default;
    virtual std::optional<ToolAnswer> call(const QString &tool, const QJsonObject &arguments) = 0;
};

// Reads one line from a process, turning nothing else while it waits.
std::optional<QByteArray> readLine(QProcess &process, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine()) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0 || process.state() == QProcess::NotRunning)
            return process.canReadLine() ? std::optional(process.readLine().trimmed()) : std::nullopt;
        process.waitForReadyRead(int(std::min<qint64>(left, 500)));
    }
    return process.readLine().trimmed();
}

ToolAnswer answerFrom(const QJsonObject &result)
{
    const QJsonArray content = result.value(QStringLiteral("content")).toArray();
    return {content.isEmpty() ? QString() : content.first().toObject().value(QStringLiteral("text")).toString(),
            result.value(QStringLiteral("isError")).toBool(true)};
}

// JSON-RPC 2.0 over the bridge's standard streams, one line per message.
class RawBridgeClient : public ToolClient {
  public:
    RawBridgeClient(const QProcessEnvironment &environment)
    {
        m_bridge.setProcessEnvironment(environment);
        m_bridge.start(McpClientSetup::bridgePath(), {});
    }
    ~RawBridgeClient() override
    {
        m_bridge.closeWriteChannel();
        awaitEndOrKill(m_bridge, 10'000);
    }

    std::optional<QJsonObject> request(const QString &method, const QJsonObject &params)
    {
        const int id = ++m_id;
        const QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                  {QStringLiteral("id"), id},
                                  {QStringLiteral("method"), method},
                                  {QStringLiteral("params"), params}};
        m_bridge.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        const std::optional<QByteArray> line = readLine(m_bridge, 60'000);
        if (!line)
            return std::nullopt;
        const QJsonObject reply = QJsonDocument::fromJson(*line).object();
        if (reply.value(QStringLiteral("id")).toInt() != id)
            return std::nullopt;
        return reply;
    }

    void notify(const QString &method)
    {
        const QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                  {QStringLiteral("method"), method}};
        m_bridge.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    }

    std::optional<ToolAnswer> call(const QString &tool, const QJsonObject &arguments) override
    {
        const auto reply = request(QStringLiteral("tools/call"),
                                   {{QStringLiteral("name"), tool}, {QStringLiteral("arguments"), arguments}});
        if (!reply || !reply->contains(QStringLiteral("result")))
            return std::nullopt;
        return answerFrom(reply->value(QStringLiteral("result")).toObject());
    }

    QProcess &process() { return m_bridge; }

  private:
    QProcess m_bridge;
    int m_id = 0;
};

// The official SDK's client, driven line by line through a small script.
class SdkClient : public ToolClient {
  public:
    SdkClient(const QString &node, const QString &script, const QProcessEnvironment &environment)
    {
        m_node.setProcessEnvironment(environment);
        m_node.setWorkingDirectory(QFileInfo(script).absolutePath());
        m_node.start(node, {script, McpClientSetup::bridgePath()});
    }
    ~SdkClient() override
    {
        m_node.closeWriteChannel();
        awaitEndOrKill(m_node, 15'000);
    }

    // The script's first line: the server it met, or its failure.
    std::optional<QJsonObject> greeting()
    {
        const auto line = readLine(m_node, 60'000);
        return line ? std::optional(QJsonDocument::fromJson(*line).object()) : std::nullopt;
    }

    std::optional<ToolAnswer> call(const QString &tool, const QJsonObject &arguments) override
    {
        const QJsonObject message{{QStringLiteral("name"), tool}, {QStringLiteral("arguments"), arguments}};
        m_node.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        const auto line = readLine(m_node, 60'000);
        if (!line)
            return std::nullopt;
        return answerFrom(QJsonDocument::fromJson(*line).object());
    }

    QString errors() { return QString::fromUtf8(m_node.readAllStandardError()); }

  private:
    QProcess m_node;
};

class McpEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!QFileInfo(builtProgram(QStringLiteral("orvel"))).isExecutable() ||
            !QFileInfo(McpClientSetup::bridgePath()).isExecutable())
            GTEST_SKIP() << "orvel and orvel-mcp are not built beside the tests";
        ASSERT_TRUE(QFileInfo::exists(fixtureSong()));
        ASSERT_TRUE(m_home.isValid());
        for (const char *folder : {".config/Orvel", ".local/share/Orvel", ".cache", "run", "saved"})
            ASSERT_TRUE(QDir(m_home.path()).mkpath(QString::fromLatin1(folder)));
        QFile::setPermissions(home(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ExeOwner);

        QSettings defaults(home(QStringLiteral(".config/Orvel/Orvel.conf")), QSettings::IniFormat);
        defaults.setValue(QStringLiteral("orvelMcpEnabled"), true);
        // A user past the first-run sheets and the tutorial, who was just
        // told about updates: nothing waits on the window.
        defaults.setValue(QStringLiteral("orvel.hasSeenIntro"), true);
        defaults.setValue(QStringLiteral("orvel.hasSeenTutorial"), true);
        defaults.setValue(QStringLiteral("orvel.update.lastCheck"),
                          double(QDateTime::currentSecsSinceEpoch()));
        defaults.sync();

        const QJsonObject config{{QStringLiteral("neutrinoDirectory"), QStringLiteral(ORVEL_FAKE_NEUTRINO)},
                                 {QStringLiteral("selectedCharacterName"), QStringLiteral("TestVoiceA")}};
        QFile file(home(QStringLiteral(".local/share/Orvel/config.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(config).toJson());
    }

    void TearDown() override { stopApplication(); }

    QString home(const QString &relative) const { return m_home.filePath(relative); }
    static QString fixtureSong() { return QStringLiteral(ORVEL_TEST_FIXTURES "/") + kSong; }
    QString socketPath() const { return home(QStringLiteral(".local/share/Orvel/mcp.sock")); }

    QProcessEnvironment environment() const
    {
        return test::scratchSession(m_home.path());
    }

    // Starts orvel and waits until its channel answers through the bridge.
    bool startApplication()
    {
        m_app = std::make_unique<QProcess>();
        m_app->setProcessEnvironment(environment());
        m_app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app->setStandardOutputFile(QProcess::nullDevice());
        m_app->start(builtProgram(QStringLiteral("orvel")), {});
        if (!m_app->waitForStarted(30'000))
            return false;
        // A sanitised build takes a while to come up; the channel answers
        // noDocument (an error, but an answer) once the editor is there.
        return waitFor(
            [&] {
                if (m_app->state() == QProcess::NotRunning)
                    return true;
                RawBridgeClient probe(environment());
                if (!initialise(probe))
                    return false;
                const auto answer = probe.call(QStringLiteral("document_summary"), {});
                return answer && (!answer->isError ||
                                  answer->text.startsWith(QStringLiteral("noDocument")));
            },
            120'000) &&
               m_app->state() == QProcess::Running;
    }

    void killApplication()
    {
        if (m_app && m_app->state() != QProcess::NotRunning) {
            m_app->kill();
            m_app->waitForFinished(10'000);
        }
    }

    void stopApplication()
    {
        if (m_app && m_app->state() != QProcess::NotRunning)
            EXPECT_TRUE(test::terminateAndAwaitQuit(*m_app, 10'000)) << "the program's quit failed";
        m_app.reset();
    }

    static bool initialise(RawBridgeClient &client)
    {
        const auto reply = client.request(
            QStringLiteral("initialize"),
            {{QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18")},
             {QStringLiteral("capabilities"), QJsonObject()},
             {QStringLiteral("clientInfo"),
              QJsonObject{{QStringLiteral("name"), QStringLiteral("orvel-end-to-end")},
                          {QStringLiteral("version"), QStringLiteral("1.0")}}}});
        if (!reply || !reply->contains(QStringLiteral("result")))
            return false;
        client.notify(QStringLiteral("notifications/initialized"));
        return true;
    }

    // Opens the fixture song, reads, edits, undoes one step, sings and saves
    // into `saveFolder`. Returns the saved file's path.
    QString runSession(ToolClient &client, const QString &saveFolder)
    {
        const auto call = [&](const QString &tool, const QJsonObject &arguments) {
            std::optional<ToolAnswer> answer = client.call(tool, arguments);
            EXPECT_TRUE(answer) << tool.toStdString() << ": no answer";
            if (!answer)
                return ToolAnswer{};
            EXPECT_FALSE(answer->isError) << tool.toStdString() << ": " << answer->text.toStdString();
            return *answer;
        };

        const QJsonObject opened = call(QStringLiteral("document_open"), {{QStringLiteral("path"), fixtureSong()}}).object();
        EXPECT_EQ(QFileInfo(opened.value(QStringLiteral("path")).toString()).fileName(),
                  QFileInfo(fixtureSong()).fileName());
        const QJsonObject summary = call(QStringLiteral("document_summary"), {}).object();
        const QJsonArray tracks = summary.value(QStringLiteral("tracks")).toArray();
        EXPECT_EQ(tracks.size(), 1);
        const int noteCount = tracks.first().toObject().value(QStringLiteral("noteCount")).toInt();
        EXPECT_GT(noteCount, 10);

        const QJsonObject page = call(QStringLiteral("track_notes"),
                                      {{QStringLiteral("track"), 0}, {QStringLiteral("limit"), 5}})
                                     .object();
        const QJsonArray notes = page.value(QStringLiteral("notes")).toArray();
        EXPECT_EQ(notes.size(), 5);
        if (notes.size() < 5)
            return {};
        const QJsonObject first = notes.at(0).toObject();
        const QString firstLyric = first.value(QStringLiteral("lyric")).toString();

        // A note past the end, moved up a tone, then the first lyric changed.
        const QJsonObject last = call(QStringLiteral("track_notes"),
                                      {{QStringLiteral("track"), 0},
                                       {QStringLiteral("offset"), noteCount - 1},
                                       {QStringLiteral("limit"), 1}})
                                     .object();
        const QJsonObject lastNote = last.value(QStringLiteral("notes")).toArray().first().toObject();
        const int end = lastNote.value(QStringLiteral("tick")).toInt() +
                        lastNote.value(QStringLiteral("duration")).toInt();
        const QJsonObject added =
            call(QStringLiteral("notes_add"),
                 {{QStringLiteral("track"), 0},
                  {QStringLiteral("notes"), QJsonArray{QJsonObject{{QStringLiteral("tick"), end},
                                                                    {QStringLiteral("duration"), 480},
                                                                    {QStringLiteral("pitch"), 67},
                                                                    {QStringLiteral("lyric"), QStringLiteral("ら")}}}}})
                .object();
        EXPECT_EQ(added.value(QStringLiteral("indices")).toArray(), QJsonArray{noteCount});
        call(QStringLiteral("notes_update"),
             {{QStringLiteral("track"), 0},
              {QStringLiteral("edits"), QJsonArray{QJsonObject{{QStringLiteral("index"), noteCount},
                                                                {QStringLiteral("pitch"), 69}}}}});
        call(QStringLiteral("lyrics_set"),
             {{QStringLiteral("track"), 0},
              {QStringLiteral("edits"), QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                                {QStringLiteral("lyric"), QStringLiteral("る")}}}}});

        const QJsonObject history = call(QStringLiteral("history_read"), {}).object();
        const QJsonArray undo = history.value(QStringLiteral("undo")).toArray();
        EXPECT_EQ(undo.size(), 3) << QJsonDocument(history).toJson().toStdString();
        // The lyric edit goes again; the added and moved note stay.
        const QJsonObject undone =
            call(QStringLiteral("edit_undo"), {{QStringLiteral("label"), undo.first().toString()}}).object();
        EXPECT_EQ(undone.value(QStringLiteral("undone")).toString(), undo.first().toString());
        const QJsonObject after = call(QStringLiteral("track_notes"),
                                       {{QStringLiteral("track"), 0}, {QStringLiteral("limit"), 1}})
                                      .object();
        EXPECT_EQ(after.value(QStringLiteral("notes")).toArray().first().toObject().value(QStringLiteral("lyric")),
                  firstLyric);

        // Sung with the stand-in NEUTRINO until the WAV is there.
        call(QStringLiteral("sing_start"), {});
        QJsonObject status;
        EXPECT_TRUE(waitFor(
            [&] {
                status = call(QStringLiteral("sing_status"), {}).object();
                return status.value(QStringLiteral("finished")).toBool() || status.isEmpty();
            },
            180'000));
        EXPECT_TRUE(status.value(QStringLiteral("succeeded")).toBool())
            << QJsonDocument(status).toJson().toStdString();
        EXPECT_TRUE(QFileInfo::exists(status.value(QStringLiteral("wavPath")).toString()))
            << QJsonDocument(status).toJson().toStdString();

        const QJsonObject saved =
            call(QStringLiteral("document_save"),
                 {{QStringLiteral("path"), saveFolder + QStringLiteral("/star.rkproj")}})
                .object();
        return saved.value(QStringLiteral("path")).toString();
    }

    // The saved song holds the added note, moved, and the first lyric as it was.
    void expectSavedSong(const QString &path)
    {
        ASSERT_FALSE(path.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const SongFileReadResult song = SongFile::read(file.readAll());
        ASSERT_TRUE(song.ok());
        ASSERT_EQ(song.document->tracks.size(), 1);
        const NoteList &notes = song.document->tracks.first().notes;
        ASSERT_FALSE(notes.isEmpty());
        const NoteEvent &last = notes.at(notes.size() - 1);
        EXPECT_EQ(last.pitch, 69);
        EXPECT_EQ(last.lyric, QStringLiteral("ら"));
        EXPECT_NE(notes.first().lyric, QStringLiteral("る"));
    }

    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_app;
};

TEST_F(McpEndToEndTest, ClientOpensEditsUndoesSingsAndSavesThroughTheBridge)
{
    ASSERT_TRUE(startApplication()) << "orvel did not answer on its channel";
    {
        RawBridgeClient client(environment());
        ASSERT_TRUE(initialise(client));
        const QString saved = runSession(client, home(QStringLiteral("saved")));
        expectSavedSong(saved);
        EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("star.rkproj"));
    }

    // Killed without a chance to clean up: the socket file stays behind, and
    // the next start takes it over and answers.
    killApplication();
    ASSERT_TRUE(QFileInfo::exists(socketPath()));
    ASSERT_TRUE(startApplication()) << "a new orvel did not take over the stale socket";
    RawBridgeClient client(environment());
    ASSERT_TRUE(initialise(client));
    const auto answer = client.call(QStringLiteral("document_summary"), {});
    ASSERT_TRUE(answer);
    // A fresh start holds a new, empty song.
    EXPECT_FALSE(answer->isError) << answer->text.toStdString();
    EXPECT_EQ(answer->object().value(QStringLiteral("noteCount")), 0);
}

TEST_F(McpEndToEndTest, TheSameSessionThroughTheOfficialClientSdk)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // The bridge's tests install the SDK into the build folder, above bin/.
    QString sdk;
    for (const QString &up : {QStringLiteral("/.."), QString()}) {
        const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + up +
                                               QStringLiteral("/bridge-scratch/mcp-sdk"));
        if (QFileInfo::exists(folder + QStringLiteral("/node_modules/@modelcontextprotocol/sdk/package.json")))
            sdk = folder;
    }
    if (node.isEmpty() || sdk.isEmpty())
        GTEST_SKIP() << "node or the MCP SDK (installed by the bridge tests) is not available";
    // Node finds the SDK from the script's own folder.
    const QString script = sdk + QStringLiteral("/mcp_sdk_session.mjs");
    QFile::remove(script);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVEL_TEST_FIXTURES "/ai/mcp_sdk_session.mjs"), script));

    ASSERT_TRUE(startApplication()) << "orvel did not answer on its channel";
    SdkClient client(node, script, environment());
    const auto greeting = client.greeting();
    ASSERT_TRUE(greeting) << client.errors().toStdString();
    EXPECT_EQ(greeting->value(QStringLiteral("server")).toObject().value(QStringLiteral("name")),
              QStringLiteral("orvel"));
    const QString saved = runSession(client, home(QStringLiteral("saved")));
    expectSavedSong(saved);
}

} // namespace
