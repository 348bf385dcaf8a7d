#pragma once
// Commands run against the application's own host over a real AppState and
// editing model in a temporary support folder: what a client sees through
// the socket, without the socket.
#include "ai/mcp_app_host.h"
#include "ai/mcp_command_layer.h"
#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "import/zip_import.h"
#include "mcp_test_support.h"
#include "model/song_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace orvel::test {

class McpCommandTest : public orvel::testing::AppStateFixture {
  protected:
    McpCommandTest()
    {
        makeState();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    ~McpCommandTest() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    PianoRollViewModel &model() { return state->pianoRollVM(); }

    // What the editor view registers, reduced to what the commands rely on:
    // an open that takes the file at once, and a mixdown start that starts a
    // run (or refuses with `singRefusal`).
    void registerEditor()
    {
        const QUuid token = QUuid::createUuid();
        HomeActions home;
        home.token = token;
        home.open = [this](const QUrl &url) {
            const ScoreImportResult imported = ZipImport::importScore(url.toLocalFile());
            if (!imported.ok())
                return;
            model().setDocument(*imported.document);
            model().setFilePath(url.toLocalFile());
        };
        MixdownActions mixdown;
        mixdown.token = token;
        mixdown.runForAI = [this](const std::shared_ptr<AIMixdownJob> &job) {
            singJobs.append(job);
            if (singRefusal) {
                job->refusal = *singRefusal;
                return;
            }
            job->started = true;
        };
        EditorCommands commands;
        commands.token = token;
        state->registerEditorBundles(commands, home, mixdown);
    }
    void registerOpen() { registerEditor(); }
    std::optional<QString> singRefusal;
    QList<std::shared_ptr<AIMixdownJob>> singJobs;
    McpHost host() { return McpAppHost::makeHost(*state); }

    void open(const MusicDocument &song)
    {
        model().setDocument(song);
        model().refreshNoteIssues();
    }

    // The reply to one command; `args` is the JSON text of the arguments. A
    // command that waits for the editor (document.open, while the song is
    // read off the main thread) is waited for, the event loop running.
    McpResponse call(const McpHost &through, const QString &command, const QByteArray &args = {})
    {
        QByteArray line = "{\"id\":\"t\",\"command\":\"" + command.toUtf8() + '"';
        if (!args.isEmpty())
            line += ",\"args\":" + args;
        line += '}';
        const std::optional<McpRequest> request = McpRequest::decode(line);
        EXPECT_TRUE(request) << line.toStdString();
        if (!request)
            return McpResponse::failure(std::nullopt, McpError::Code::badRequest,
                                        QStringLiteral("bad line"));
        auto answer = std::make_shared<std::optional<McpResponse>>();
        McpCommandLayer::dispatch(*request, through,
                                  [answer](const McpResponse &reply) { *answer = reply; });
        QElapsedTimer waited;
        waited.start();
        while (!*answer && waited.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(*answer) << command.toStdString() << " was never answered";
        return answer->value_or(McpResponse::failure(request->id, McpError::Code::notAvailable,
                                                     QStringLiteral("no answer")));
    }
    McpResponse call(const QString &command, const QByteArray &args = {}) { return call(host(), command, args); }

    // The result of a call that must succeed (null after a failure is reported).
    McpJSON result(const QString &command, const QByteArray &args = {})
    {
        const McpResponse reply = call(command, args);
        EXPECT_TRUE(reply.ok) << command.toStdString() << " " << args.toStdString() << ": "
                              << (reply.error ? reply.error->message.toStdString() : std::string());
        return reply.result.value_or(McpJSON());
    }

    static McpResponse failure(McpError::Code code, const QString &message)
    {
        return McpResponse::failure(QStringLiteral("t"), code, message);
    }

    // What a refused command must leave as it was.
    struct Snapshot {
        QByteArray song;
        QStringList undo;
        QStringList redo;
        bool dirty = false;
        QSet<QUuid> selected;
        int64_t loopStart = 0;
        int64_t loopEnd = 0;
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };
    Snapshot snapshot()
    {
        return Snapshot{SongFile::write(model().document()).bytes, model().undoHistoryLabels(),
                        model().redoHistoryLabels(), model().isDirty(), model().selectedNoteIDs(),
                        model().loopStartTick(), model().loopEndTick()};
    }

    static McpJSON field(const McpJSON &object, const char *key)
    {
        const McpJSON::Object *fields = object.asObject();
        if (!fields)
            return McpJSON();
        const auto found = fields->find(QString::fromUtf8(key));
        return found == fields->end() ? McpJSON() : found->second;
    }
    static bool has(const McpJSON &object, const char *key)
    {
        const McpJSON::Object *fields = object.asObject();
        return fields && fields->contains(QString::fromUtf8(key));
    }
    static McpJSON parse(const QByteArray &json)
    {
        const std::optional<McpJSON> value = McpJSON::parse(json);
        EXPECT_TRUE(value) << json.toStdString();
        return value.value_or(McpJSON());
    }
};

// A track of `count` notes a beat apart, lyric "ら", pitch 60.
inline MusicDocument songOfNotes(int count)
{
    MusicDocument song;
    song.title = QStringLiteral("test");
    song.tracks[0].name = QStringLiteral("Lead");
    for (int i = 0; i < count; ++i)
        song.tracks[0].notes.append(NoteEvent(int64_t(i) * 480, 480, 60, 100, QStringLiteral("ら")));
    return song;
}

} // namespace orvel::test
