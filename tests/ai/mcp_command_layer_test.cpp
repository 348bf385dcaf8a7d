/*
 * Checks the line protocol of the command layer by comparing whole reply lines with expected text.
 * Some tests feed a request line to handleLine and follow it to the reply; others enter further
 * in, at decoding, encoding, the command table, dispatch or the wrapper that turns a thrown
 * argument error into a reply. No application is started: lambdas in a McpHost supply the song,
 * and a default-built host has none. The expected lines are assembled from a song with fixed ids,
 * one summary literal and the failure helper, so a change in key order, escaping or wording has to
 * be made there too.
 */
#include "ai/mcp_command_layer.h"

#include "ai/mcp_messages.h"
#include "mcp_test_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvel;

namespace {

// Written in lower case here and in upper case in kLayerSummary, so the exact comparison also pins
// the case in which replies write ids.
const QUuid kLead = QUuid::fromString(QStringLiteral("{0c6f1f4e-1b1a-4e5e-9d6a-2f1e3c4b5a69}"));
const QUuid kHarmony = QUuid::fromString(QStringLiteral("{a0b1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d}"));

MusicDocument fixedSong()
{
    // The ids are overwritten so that the expected text is constant whatever smallSong puts there.
    // Both tracks are indexed unchecked, so smallSong must keep at least two.
    MusicDocument song = test::smallSong();
    song.tracks[0].id = kLead;
    song.tracks[1].id = kHarmony;
    return song;
}

McpHost songHost()
{
    McpHost host;
    host.document = [] { return std::optional<MusicDocument>(fixedSong()); };
    // Zero-based, so 1 is Harmony; the summary passes the index on as it is.
    host.currentTrack = [] { return std::optional<qsizetype>(1); };
    return host;
}

// Keys stand in alphabetical order at every level and there is no white space between them. Whole
// reals lose their fraction, so a volume of 1.0 is written as 1 while 0.5 and -0.25 stay as they
// are. The outer noteCount is the sum over the tracks, 3 + 0.
const QString kLayerSummary = QStringLiteral(
    R"({"currentTrack":1,"noteCount":3,"ppq":480,"tempoCount":1,"title":"春の歌","trackCount":2,"tracks":[)"
    R"({"id":"0C6F1F4E-1B1A-4E5E-9D6A-2F1E3C4B5A69","isMuted":false,"isSolo":false,"name":"Lead","noteCount":3,"pan":0,"volume":1},)"
    R"({"id":"A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D","isMuted":true,"isSolo":false,"name":"Harmony","noteCount":0,"pan":-0.25,"volume":0.5}]})");

// Builds a failure line with its keys in sorted order: error, id, ok. The message goes in
// unescaped, so it must hold nothing that JSON would escape, such as a quote, a backslash or a
// slash.
QString failure(const char *id, const char *code, const QString &message)
{
    // A null id leaves the key out altogether instead of writing "id":null, as replies do for a
    // request that had no id.
    const QString idPart = id ? QStringLiteral(R"("id":"%1",)").arg(QString::fromUtf8(id)) : QString();
    return QStringLiteral(R"({"error":{"code":"%1","message":"%2"},%3"ok":false})")
        .arg(QString::fromUtf8(code), message, idPart);
}

// Every request line of the protocol's edge cases and the exact reply line.
TEST(McpCommandLayerTest, AnswersEachRequestLineWithExactlyItsReplyLine)
{
    const McpHost withSong = songHost();
    McpHost withoutCurrentTrack = songHost();
    // Removes the callback itself; the summary must then say "currentTrack":null and still
    // succeed.
    withoutCurrentTrack.currentTrack = nullptr;
    const McpHost empty;
    McpHost nonFinite = songHost();
    nonFinite.document = [] {
        MusicDocument song = fixedSong();
        // JSON has no way to write NaN, so the summary is computed but cannot be encoded. The
        // expected reply is then the bare {"ok":false}, without even the id b7 of the request.
        song.tracks[1].volume = std::numeric_limits<double>::quiet_NaN();
        return std::optional<MusicDocument>(song);
    };
    // A line that fails to decode gets no id back even where one was legible: {"id":"b1"} lacks
    // only its command and is still answered without b1.
    const QString notJSON = failure(nullptr, "badRequest", QStringLiteral("JSON として読めません"));
    const QString ok = QStringLiteral(R"({"id":"b1","ok":true,"result":)") + kLayerSummary + QLatin1Char('}');

    const struct {
        const char *what;
        // Held by reference, so the hosts have to be declared before the table and live as long as
        // it does.
        const McpHost &host;
        QString line;
        QString reply;
    } cases[] = {
        {"summary of the open song", withSong, R"({"args":{},"command":"document.summary","id":"b1"})", ok},
        {"keys in any order, extra keys ignored", withSong,
         R"({"jsonrpc":"2.0","id":"b1","command":"document.summary"})", ok},
        {"args null is no arguments", withSong, R"({"command":"document.summary","id":"b1","args":null})", ok},
        {"no id, no id back", withSong, R"({"command":"document.summary"})",
         QStringLiteral(R"({"ok":true,"result":)") + kLayerSummary + QLatin1Char('}')},
        {"id null is no id", empty, R"({"command":"document.summary","id":null})",
         failure(nullptr, "noDocument", QStringLiteral("開いている曲がありません"))},
        {"no song", empty, R"({"command":"document.summary","id":"b2"})",
         failure("b2", "noDocument", QStringLiteral("開いている曲がありません"))},
        {"no current track to tell", withoutCurrentTrack, R"({"command":"document.summary","id":"b3"})",
         QStringLiteral(R"({"id":"b3","ok":true,"result":)") +
             QString(kLayerSummary).replace(QStringLiteral(R"("currentTrack":1)"), QStringLiteral(R"("currentTrack":null)")) +
             QLatin1Char('}')},
        {"a number id makes the line unreadable", withSong, R"({"command":"document.summary","id":7})", notJSON},
        {"args as an array", withSong, R"({"command":"document.summary","args":[],"id":"b1"})", notJSON},
        {"command missing", withSong, R"({"id":"b1"})", notJSON},
        {"command not text", withSong, R"({"command":1,"id":"b1"})", notJSON},
        {"not an object", withSong, R"(["document.summary"])", notJSON},
        {"trailing garbage", withSong, R"({"command":"document.summary"} x)", notJSON},
        {"not JSON", withSong, "hello", notJSON},
        {"a carriage return is white space", withSong, QStringLiteral("{\"command\":\"document.summary\",\"id\":\"b1\"}\r"), ok},
        {"command names differ in case", withSong, R"({"command":"Document.Summary","id":"b4"})",
         failure("b4", "unknownCommand", QStringLiteral("知らない命令です：Document.Summary"))},
        {"command names are not trimmed", withSong, R"({"command":" document.summary","id":"b4"})",
         failure("b4", "unknownCommand", QStringLiteral("知らない命令です： document.summary"))},
        {"unknown arguments, sorted, the accepted one not named", withSong,
         R"({"command":"track.read","args":{"zeta":1,"track":0,"alpha":null},"id":"b5"})",
         failure("b5", "badRequest", QStringLiteral("知らない引数です：alpha, zeta"))},
        {"a command without arguments takes none", withSong,
         R"({"command":"document.summary","args":{"track":0},"id":"b6"})",
         failure("b6", "badRequest", QStringLiteral("知らない引数です：track"))},
        {"a result that cannot be written", nonFinite, R"({"command":"document.summary","id":"b7"})",
         QStringLiteral(R"({"ok":false})")},
    };
    // Compared as text and not as decoded values, so key order and spacing count as well.
    for (const auto &c : cases)
        EXPECT_EQ(McpCommandLayer::handleLine(c.line, c.host), c.reply) << c.what;
}

TEST(McpCommandLayerTest, RequestsDecodeArgumentValuesByTheirJSONKind)
{
    // Decoding settles only the shape of the line. Names are judged later, which is why the
    // unknownCommand replies above can still echo the id.
    const auto request = McpRequest::decode(
        R"({"command":"x","args":{"int":2,"intWithFraction":2.0,"real":2.5,"truth":true,"text":"2","none":null}})");
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->args);
    // A number without a fractional part becomes an integer, so 2.0 turns into 2 while 2.5 stays
    // real; the text "2" is not converted. A null argument keeps its key in the map with a null
    // value.
    const McpJSON::Object expected{
        {QStringLiteral("int"), 2},     {QStringLiteral("intWithFraction"), 2}, {QStringLiteral("real"), 2.5},
        {QStringLiteral("truth"), true}, {QStringLiteral("text"), "2"},          {QStringLiteral("none"), McpJSON()},
    };
    EXPECT_EQ(*request->args, expected);
    // Asked separately so that the test does not depend on how equality treats an integer beside a
    // real of the same value.
    EXPECT_EQ(request->argument(QStringLiteral("intWithFraction"))->kind(), McpJSON::Kind::integer);
    EXPECT_TRUE(McpCommandLayer::isGiven(QStringLiteral("int"), request->args));
    // The key is in the map here, so a lookup alone would report it; isGiven has to look at the
    // value too.
    EXPECT_FALSE(McpCommandLayer::isGiven(QStringLiteral("none"), request->args)) << "null counts as absent";
    EXPECT_FALSE(McpCommandLayer::isGiven(QStringLiteral("missing"), request->args));
    EXPECT_FALSE(McpCommandLayer::isGiven(QStringLiteral("int"), std::nullopt));
}

TEST(McpCommandLayerTest, RepliesRoundTripAndAnEscapedPathReadsBackUnchanged)
{
    const QString path = QStringLiteral("/home/ユーザー/Music/Orvel/a b.rkproj");
    const McpResponse success =
        McpResponse::success(QStringLiteral("b9"), McpJSON::Object{{QStringLiteral("path"), path},
                                                                   {QStringLiteral("renamed"), false}});
    const QString line = McpCommandLayer::encodeResponse(success);
    // Slashes are escaped as \/ while kana and spaces are written as they are. Decoding has to
    // undo this, or a client would get a path that names no file.
    EXPECT_EQ(line, QStringLiteral(R"({"id":"b9","ok":true,"result":{"path":"\/home\/ユーザー\/Music\/Orvel\/a b.rkproj","renamed":false}})"));
    EXPECT_EQ(McpResponse::decode(line.toUtf8()), success);

    const McpResponse nullResult = McpResponse::success(std::nullopt, McpJSON());
    // A null result is still a success, and its key is written instead of left out.
    EXPECT_EQ(McpCommandLayer::encodeResponse(nullResult), QStringLiteral(R"({"ok":true,"result":null})"));
    EXPECT_EQ(McpResponse::decode(McpCommandLayer::encodeResponse(nullResult).toUtf8()), nullResult);

    const McpResponse refused = McpResponse::failure(QStringLiteral("b1"), McpError::Code::synthesisRefused,
                                                     QStringLiteral("合成中です"));
    EXPECT_EQ(McpResponse::decode(McpCommandLayer::encodeResponse(refused).toUtf8()), refused);
    // An unknown code makes the whole reply undecodable; it is not mapped to some default code.
    EXPECT_FALSE(McpResponse::decode(R"({"error":{"code":"nope","message":""},"ok":false})"))
        << "a code that is not one of the ten";
}

TEST(McpCommandLayerTest, ErrorLinesCarryTheIdOfALineThatDecodes)
{
    const auto code = McpError::Code::notAvailable;
    // Taken from McpMessages so that the expected text follows the wording there. It still goes
    // through failure, which does not escape it.
    const QString message = McpMessages::switchedOff();
    EXPECT_EQ(McpCommandLayer::errorLine(R"({"command":"notes.add","id":"b3"})", code, message),
              failure("b3", "notAvailable", message));
    // The caller's code comes back even for a name like unknown.one, so errorLine does not turn it
    // into unknownCommand.
    EXPECT_EQ(McpCommandLayer::errorLine(R"({"command":"unknown.one"})", code, message),
              failure(nullptr, "notAvailable", message));
    // The id is legible, but a command that is not text fails the decoding of the whole line, so
    // the id is lost with it.
    EXPECT_EQ(McpCommandLayer::errorLine(R"({"command":1,"id":"b3"})", code, message),
              failure(nullptr, "notAvailable", message));
}

TEST(McpCommandLayerTest, TheTableHoldsTheProtocolsCommandsAndEachReachesItsFamily)
{
    const auto &commands = McpCommandLayer::commandTable().commands();
    // Asserted because first and last need a list that is not empty. Adding or removing a command
    // means changing this number.
    ASSERT_EQ(commands.size(), 35);
    EXPECT_EQ(commands.first().name, QStringLiteral("document.summary"));
    EXPECT_EQ(commands.last().name, QStringLiteral("selection.set"));
    const McpCommandTable::Command *velocity = McpCommandLayer::commandTable().find(QStringLiteral("notes.velocity"));
    ASSERT_TRUE(velocity);
    // Compared as a list, so the order of the argument names is pinned too, not just the set.
    EXPECT_EQ(velocity->arguments, (QStringList{"track", "indices", "fromTick", "toTick", "set", "add", "ramp"}));

    // Accepted names pass the check whatever their value; a row without a
    // family of either kind (not carried by this build) answers notAvailable.
    for (const McpCommandTable::Command &command : commands) {
        McpRequest request{QStringLiteral("r"), command.name, McpJSON::Object{}};
        // Null counts as absent to isGiven, so this tries the names alone without handing any
        // command a usable value.
        for (const QString &argument : command.arguments)
            request.args->emplace(argument, McpJSON());
        // The default host offers no song and no capability, so commands can be run one after
        // another without anything to change.
        const McpResponse reply = McpCommandLayer::dispatch(request, McpHost());
        EXPECT_EQ(reply.id, QStringLiteral("r")) << command.name.toStdString();
        if (!command.family && !command.later) {
            EXPECT_EQ(reply.error, (McpError{McpError::Code::notAvailable, McpMessages::commandNotBuilt()}))
                << command.name.toStdString();
        }
        if (reply.error) {
            // With names only and null values, badRequest would mean that a name listed in the
            // table was refused. Other errors, such as a missing song, are fine here.
            EXPECT_NE(reply.error->code, McpError::Code::badRequest) << command.name.toStdString();
        }
    }
}

TEST(McpCommandLayerTest, AFamilyAnswersTheArgErrorsItsBodyThrows)
{
    const McpRequest request{QStringLiteral("b1"), QStringLiteral("track.read"), std::nullopt};
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // body stands in for the command, so no track is really looked up.
    const McpResponse thrown = McpCommandLayer::answering(request, []() -> McpJSON {
        throw McpArgError{McpError::Code::notFound, QStringLiteral("トラック 3 はありません（トラックは 2 本）")};
    });
    EXPECT_EQ(thrown, McpResponse::failure(QStringLiteral("b1"), McpError::Code::notFound,
                                           QStringLiteral("トラック 3 はありません（トラックは 2 本）")));
    // A body that returns has its value wrapped as the result, under the id of the request.
    EXPECT_EQ(McpCommandLayer::answering(request, [] { return McpJSON(1); }),
              McpResponse::success(QStringLiteral("b1"), 1));
}

} // namespace
