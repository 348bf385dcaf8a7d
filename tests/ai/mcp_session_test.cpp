// A client's session over the real socket against the application's host:
// open a song, read it, edit notes and lyrics, undo a step, sing, save.
#include "mcp_command_fixture.h"

#include "ai/mcp_channel.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace orvel;

namespace {

// Puts a real channel on top of the command fixture: the fixture's host answers, and the client
// speaks one JSON line at a time through a socket in a temporary folder.
class McpSessionTest : public test::McpCommandTest {
  protected:
    McpSessionTest()
    {
        McpChannel::Environment environment;
        environment.uptime = [] { return 100.0; };
        environment.pollInterval = std::chrono::milliseconds(5);
        environment.observeTermination = false;
        channel = std::make_unique<McpChannel>(environment);
    }
    // The channel goes first, while the base class and its model still exist, because the host
    // callback given to it captures this fixture.
    ~McpSessionTest() override { channel.reset(); }

    QString socketPath() const { return m_socketDir.filePath(QStringLiteral("mcp.sock")); }

    // The reply to one request line, the main thread serving meanwhile.
    McpJSON exchange(test::SocketClient &client, const QByteArray &line)
    {
        // Requests are served from the main thread's event loop, so a blocking read there would
        // wait for a reply that nobody produces. The client sends and reads on a second thread
        // while the main one pumps events.
        auto reply = std::async(std::launch::async, [&client, line] {
            client.send(line + "\n");
            return client.readLine();
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // get() also waits for that thread to finish, so the client, captured by reference, is
        // free again before the next exchange.
        const std::optional<QByteArray> text = reply.get();
        EXPECT_TRUE(text) << line.toStdString();
        const std::optional<McpJSON> parsed = text ? McpJSON::parse(*text) : std::nullopt;
        // This is EXPECT because ASSERT returns without a value and fits only void functions. A
        // reply that cannot be parsed gives the caller a null value.
        EXPECT_TRUE(parsed && field(*parsed, "ok") == McpJSON(true)) << line.toStdString() << " → "
                                                                    << (text ? text->toStdString() : "");
        return parsed ? field(*parsed, "result") : McpJSON();
    }

    QTemporaryDir m_socketDir;
    std::unique_ptr<McpChannel> channel;
};

TEST_F(McpSessionTest, OpenReadEditUndoSingAndSave)
{
    registerEditor();
    const QString song = scratch(QStringLiteral("session.rkproj"));
    // The call returns something that tests true only on failure, hence ASSERT_FALSE for a
    // successful write.
    ASSERT_FALSE(SongFile::writeToPath(test::smallSong(), song));
    ASSERT_TRUE(channel->startIfEnabled(true, socketPath(), [this] { return host(); }, 5.0));
    test::SocketClient client(socketPath());
    ASSERT_TRUE(client.connected());

    const McpJSON opened = exchange(client, R"({"id":"1","command":"document.open","args":{"path":")" + song.toUtf8() + R"("}})");
    EXPECT_EQ(field(field(opened, "summary"), "noteCount"), McpJSON(3));
    EXPECT_EQ(field(exchange(client, R"({"id":"2","command":"document.summary"})"), "title"), McpJSON(QStringLiteral("春の歌")));
    EXPECT_EQ(field(exchange(client, R"({"id":"3","command":"track.notes","args":{"track":0}})"), "total"), McpJSON(3));

    // The song's three notes hold indices 0 to 2, so the added one, at tick 1920, gets index 3.
    // The pitch edit that follows and the last check on the saved file rely on that index.
    EXPECT_EQ(field(exchange(client, R"({"id":"4","command":"notes.add","args":{"track":0,"notes":[{"tick":1920,"duration":480,"pitch":65,"lyric":"よ"}]}})"),
                    "indices"),
              parse("[3]"));
    EXPECT_EQ(field(exchange(client, R"({"id":"5","command":"notes.update","args":{"track":0,"edits":[{"index":3,"pitch":67}]}})"),
                    "committed"),
              McpJSON(true));
    EXPECT_EQ(field(exchange(client, R"({"id":"6","command":"lyrics.set","args":{"track":0,"edits":[{"index":0,"lyric":"は"}]}})"),
                    "changed"),
              McpJSON(1));
    EXPECT_EQ(field(exchange(client, R"({"id":"7","command":"history.read"})"), "undo"),
              parse(R"(["AI：歌詞を直す","AI：音符を直す","AI：音符を足す"])"));
    // History lists the newest step first, and the label sent here is the one at its head. Only
    // the lyric goes back to what it was; the added note and its new pitch stay.
    EXPECT_EQ(field(exchange(client, R"({"id":"8","command":"edit.undo","args":{"label":"AI：歌詞を直す"}})"), "undone"),
              McpJSON(QStringLiteral("AI：歌詞を直す")));
    EXPECT_EQ(std::as_const(model().document().tracks[0].notes).at(0).lyric, QStringLiteral("さ"));

    const McpJSON started = exchange(client, R"({"id":"9","command":"sing.start"})");
    EXPECT_EQ(field(started, "running"), McpJSON(true));
    // The test plays the engine: it fills in the fields of the recorded job by hand, and the next
    // sing.status has to report them.
    ASSERT_EQ(singJobs.size(), 1);
    const QString wav = scratch(QStringLiteral("sung.wav"));
    QFile(wav).open(QIODevice::WriteOnly);
    singJobs[0]->finished = true;
    singJobs[0]->succeeded = true;
    singJobs[0]->wavPath = wav;
    const McpJSON status = exchange(client, R"({"id":"10","command":"sing.status"})");
    EXPECT_EQ(field(status, "finished"), McpJSON(true));
    EXPECT_EQ(field(status, "wavPath"), McpJSON(wav));

    QTemporaryDir out;
    const McpJSON saved = exchange(client, R"({"id":"11","command":"document.save","args":{"path":")" +
                                               out.filePath(QStringLiteral("saved")).toUtf8() + R"("}})");
    const QString savedPath = *field(saved, "path").asString();
    EXPECT_EQ(savedPath, out.filePath(QStringLiteral("saved.rkproj")));
    QFile file(savedPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const SongFileReadResult read = SongFile::read(file.readAll());
    ASSERT_TRUE(read.document);
    // Three notes and the added one make four. Pitch 67 instead of the 65 it was added with shows
    // that the update reached the file too.
    EXPECT_EQ(read.document->tracks[0].notes.size(), 4);
    EXPECT_EQ(std::as_const(read.document->tracks[0].notes).at(3).pitch, 67);
    EXPECT_FALSE(model().isDirty());
}

} // namespace
