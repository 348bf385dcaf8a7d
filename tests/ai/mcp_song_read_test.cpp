// document.open over the real socket while the editor reads the song off
// the main thread: the client that opens waits for the song, another
// connection is answered meanwhile and refused what would change the song,
// the file is opened once (its read is also its check), a file that does
// not read leaves the open song alone, and the user's Cancel answers the
// client that the read was called off.
#include "ai/mcp_app_host.h"
#include "ai/mcp_channel.h"
#include "app/editor_controller_fixture.h"
#include "app/held_song_reader.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "mcp_test_support.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace orvel::testing {
namespace {

// How often the file was opened since the counter began, as the kernel
// reports it: every reader of the file counts, through any door.
class FileOpens {
  public:
    // Only opens after the watch is added are counted, so the object has to be made once the file
    // is written. The descriptor is non-blocking, which lets count() stop at an empty queue
    // instead of waiting for the next event.
    explicit FileOpens(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          // The closes come between the opens, which the kernel would
          // otherwise fold into one event while none is read.
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                                    IN_OPEN | IN_CLOSE_NOWRITE))
    {
    }
    ~FileOpens() { ::close(m_fd); }
    FileOpens(const FileOpens &) = delete;
    FileOpens &operator=(const FileOpens &) = delete;

    // With a failed watch count() would stay at 0, so a test asserts this before it relies on the
    // number.
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    // Drains the events queued since the last call and adds them to m_opens, so a later call
    // returns the running total, not just the new opens.
    int count()
    {
        // The bytes are read in place as inotify_event, which needs that type's alignment.
        alignas(inotify_event) char buffer[4096];
        // An empty queue makes read() return -1 (EAGAIN), which ends the loop. One read may bring
        // several events, hence the inner walk.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                m_opens += (event->mask & IN_OPEN) ? 1 : 0;
                // Events vary in size: len counts the name bytes that follow the fixed part.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_opens;
    }

  private:
    int m_fd;
    int m_watch;
    int m_opens = 0;
};

// Runs the editor and its channel on the main thread and the clients' blocking calls on others. A
// test holds the song read through `reader`, sends requests meanwhile, then releases or cancels
// the read and looks at the replies and the open song.
class McpSongReadTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        // The seam shares `reader` with the test, so flags changed later steer reads the
        // controller makes.
        songReader = HeldSongReader::seam(reader);
        makeController();
        controller->registerCommandBundles();
        // "Old" is the title the tests look for to show that the open song was left alone.
        openSong(songOf(QStringLiteral("Old"), {sungTrack(QStringLiteral("Lead"), {})}));
        McpChannel::Environment environment;
        environment.uptime = [] { return 100.0; };
        environment.pollInterval = std::chrono::milliseconds(5);
        environment.observeTermination = false;
        channel = std::make_unique<McpChannel>(environment);
        ASSERT_TRUE(channel->startIfEnabled(
            true, socketDir.filePath(QStringLiteral("mcp.sock")),
            [this] { return McpAppHost::makeHost(*state); }, 5.0));
    }
    // The host callback captures this and uses state, so the channel goes first, while both still
    // exist.
    void TearDown() override { channel.reset(); }

    std::unique_ptr<test::SocketClient> connect()
    {
        auto client = std::make_unique<test::SocketClient>(socketDir.filePath(QStringLiteral("mcp.sock")));
        EXPECT_TRUE(client->connected());
        return client;
    }

    // Sends the line now and reads its reply on another thread.
    static std::future<std::optional<QByteArray>> ask(test::SocketClient &client, const QByteArray &line)
    {
        // The read blocks until the reply comes, while the main thread has to stay free to serve
        // the request. The client is held by reference and must outlive the future; the line is
        // copied.
        return std::async(std::launch::async, [&client, line] {
            client.send(line + "\n");
            return client.readLine();
        });
    }
    template <typename T> static bool answered(const std::future<T> &reply)
    {
        return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // The reply, the main thread serving until it comes.
    McpJSON replyOf(std::future<std::optional<QByteArray>> &reply)
    {
        // A reply that never comes fails here after 20 s. get() is called only on a ready future,
        // since it would otherwise block the main thread the reply depends on.
        EXPECT_TRUE(waitUntil([&] { return answered(reply); }, 20'000));
        const std::optional<QByteArray> text = answered(reply) ? reply.get() : std::nullopt;
        EXPECT_TRUE(text);
        return text ? McpJSON::parse(*text).value_or(McpJSON()) : McpJSON();
    }
    static McpJSON field(const McpJSON &object, const char *key)
    {
        // A value that is no object, or a missing key, gives an empty McpJSON, so nested calls
        // need no checks and a wrong reply fails the comparison.
        const McpJSON::Object *fields = object.asObject();
        if (!fields)
            return McpJSON();
        const auto found = fields->find(QString::fromUtf8(key));
        return found == fields->end() ? McpJSON() : found->second;
    }
    // The path goes in without JSON escaping, so it must hold no quotes or backslashes.
    static QByteArray openLine(const char *id, const QString &path)
    {
        return "{\"id\":\"" + QByteArray(id) + R"(","command":"document.open","args":{"path":")" +
               path.toUtf8() + "\"}}";
    }

    std::shared_ptr<HeldSongReader> reader = std::make_shared<HeldSongReader>();
    QTemporaryDir socketDir;
    std::unique_ptr<McpChannel> channel;
};

TEST_F(McpSongReadTest, TheChannelServesOthersWhileItsOpenWaitsAndTheFileIsReadOnce)
{
    // Four tracks of 5,000 notes make the 20,000 that the summary's noteCount must show at the
    // end.
    QList<MusicTrack> tracks;
    for (int t = 0; t < 4; ++t) {
        MusicTrack track;
        for (int n = 0; n < 5'000; ++n)
            track.notes.append(NoteEvent(int64_t(n) * 240, 240, 60, 100, QStringLiteral("ら")));
        tracks.append(track);
    }
    const QString large = writeSongFile(QStringLiteral("large.rkproj"), songOf(QStringLiteral("Large"), tracks));
    FileOpens opens(large);
    ASSERT_TRUE(opens.watching());
    auto opener = connect();
    auto other = connect();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);

    auto opened = ask(*opener, openLine("o", large));
    // Once the read is held, the requests below are sure to arrive while it is under way.
    ASSERT_TRUE(waitUntil([&] { return reader->held.load(); }));
    auto summary = ask(*other, R"({"id":"s","command":"document.summary"})");
    EXPECT_EQ(field(field(replyOf(summary), "result"), "title"), McpJSON(QStringLiteral("Old")));
    auto edit = ask(*other, R"({"id":"e","command":"notes.add","args":{"track":0,"notes":[{"tick":0,"duration":480,"pitch":60}]}})");
    EXPECT_EQ(field(replyOf(edit), "error"),
              McpJSON(McpJSON::Object{{QStringLiteral("code"), QStringLiteral("notAvailable")},
                               {QStringLiteral("message"),
                                QStringLiteral("曲を読み込んでいるところです。読み込みが済んでから直してください")}}));
    // Even the same file is refused during a read, and the refusal must not touch it: reads and
    // opens are both still 1 at the end.
    auto second = ask(*other, openLine("2", large));
    EXPECT_EQ(field(field(replyOf(second), "error"), "message"),
              McpJSON(QStringLiteral("ほかの曲を読み込んでいるところです。済んでから開いてください")));
    // The 5 ms timer fires only if the main thread's event loop keeps turning during the read.
    EXPECT_TRUE(waitUntil([&] { return ticks >= 3; }, 5'000));
    EXPECT_FALSE(answered(opened)) << "the open answers once the song is open";
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Old"));

    reader->holding = false;
    const McpJSON reply = replyOf(opened);
    EXPECT_EQ(field(reply, "ok"), McpJSON(true));
    EXPECT_EQ(field(field(field(reply, "result"), "summary"), "noteCount"), McpJSON(20'000));
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Large"));
    EXPECT_EQ(reader->reads, 1);
    EXPECT_EQ(opens.count(), 1) << "the read is the open's only look at the file";
}

TEST_F(McpSongReadTest, AFileThatDoesNotReadAndACancelledReadAnswerOpenFailedAndChangeNothing)
{
    reader->holding = false;
    const QString broken = scratch(QStringLiteral("broken.rkproj"));
    writeFile(broken, "{ not a song");
    FileOpens opens(broken);
    auto client = connect();
    auto refused = ask(*client, openLine("b", broken));
    const McpJSON error = field(replyOf(refused), "error");
    EXPECT_EQ(field(error, "code"), McpJSON(QStringLiteral("openFailed")));
    const QString message = field(error, "message").asString() ? *field(error, "message").asString() : QString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("開けませんでした："))) << message.toStdString();
    EXPECT_EQ(opens.count(), 1);
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Old"));
    // The failed open must not leave its path on the song, which never had one.
    EXPECT_EQ(state->pianoRollVM().filePath(), std::nullopt);
    EXPECT_FALSE(controller->showImportError()) << "the client is told; the window shows nothing";

    // Holding again keeps the next read unfinished, so the cancel meets it midway.
    reader->holding = true;
    const QString song = writeSongFile(QStringLiteral("song.rkproj"), songOf(QStringLiteral("New"), {}));
    auto cancelled = ask(*client, openLine("c", song));
    ASSERT_TRUE(waitUntil([&] { return reader->held.load(); }));
    // The hold is not released here: the cancel itself has to bring the client its answer.
    state->cancelSongRead();
    EXPECT_EQ(field(replyOf(cancelled), "error"),
              McpJSON(McpJSON::Object{{QStringLiteral("code"), QStringLiteral("openFailed")},
                               {QStringLiteral("message"),
                                QStringLiteral("開けませんでした：利用者が読み込みを取り消しました")}}));
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Old"));
}

} // namespace
} // namespace orvel::testing
