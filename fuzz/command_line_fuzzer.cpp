// What a client writes on the command socket: bytes cut into request lines
// and each line carried out over a small song, as the channel does on the
// main thread. Every complete line that is not empty gets exactly one reply
// line, and every reply is a JSON object with "ok".
#include "fuzz_target.h"

#include "ai/mcp_command_layer.h"
#include "ai/mcp_line_buffer.h"
#include "ai/mcp_messages.h"

#include <QByteArrayView>

#include <algorithm>
#include <memory>

namespace {

// A host over an in-memory song that takes edits, so commands that change
// the song have something to change.
orvel::McpHost songHost(const std::shared_ptr<orvel::MusicDocument> &song,
                        const std::shared_ptr<qsizetype> &current)
{
    using namespace orvel;
    McpHost host;
    host.document = [song] { return std::optional<MusicDocument>(*song); };
    host.currentTrack = [current] { return std::optional<qsizetype>(*current); };
    host.selectTrack = [song, current](qsizetype track) {
        if (track >= 0 && track < song->tracks.size())
            *current = track;
    };
    host.commit = [song](const QString &, const MusicDocument &edited) { *song = edited; };
    host.exportAllowed = false; // nothing of a fuzz run lands on disk
    return host;
}

orvel::MusicDocument smallSong()
{
    using namespace orvel;
    MusicDocument song;
    song.title = QStringLiteral("fuzz");
    MusicTrack lead;
    lead.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("さ")),
                  NoteEvent(480, 480, 62, 100, QStringLiteral("く")),
                  NoteEvent(480, 240, 64, 100, QString())};
    MusicTrack second;
    second.name = QStringLiteral("Two");
    second.isMuted = true;
    song.tracks = {lead, second};
    return song;
}

void checkReply(const QString &reply)
{
    const QByteArray bytes = reply.toUtf8();
    ORVEL_FUZZ_CHECK(!bytes.contains('\n'));
    const auto parsed = orvel::McpJSON::parse(bytes);
    ORVEL_FUZZ_CHECK(parsed && parsed->asObject());
    const auto ok = parsed->asObject()->find(QStringLiteral("ok"));
    ORVEL_FUZZ_CHECK(ok != parsed->asObject()->end() && ok->second.asBool());
}

} // namespace

ORVEL_FUZZ_TARGET(command_line)
{
    using namespace orvel;
    auto song = std::make_shared<MusicDocument>(smallSong());
    auto current = std::make_shared<qsizetype>(0);
    const McpHost host = songHost(song, current);

    McpLineBuffer buffer;
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    // Pieces as reads would deliver them; their size comes from the input.
    const qsizetype piece = size ? 1 + data[0] % 97 : 1;
    size_t lineFeeds = 0;
    size_t replies = 0;
    size_t emptyLines = 0;
    for (qsizetype at = 0; at < input.size(); at += piece) {
        const QByteArrayView bytes = input.sliced(at, std::min(piece, input.size() - at));
        lineFeeds += size_t(std::count(bytes.begin(), bytes.end(), '\n'));
        for (const McpLineBuffer::Item &item : buffer.append(bytes)) {
            if (item.kind == McpLineBuffer::Item::Kind::tooLong) {
                checkReply(McpCommandLayer::encodeResponse(McpResponse::failure(
                    std::nullopt, McpError::Code::badRequest, McpMessages::lineTooLong())));
                ++replies;
                continue;
            }
            if (item.text.isEmpty()) {
                ++emptyLines;
                continue;
            }
            checkReply(McpCommandLayer::handleLine(item.text, host));
            ++replies;
        }
        ORVEL_FUZZ_CHECK(buffer.pendingBytes() <= McpLineBuffer::maxLineBytes);
    }
    // A too-long line is answered once, when it passes the limit; any other
    // ended line once, unless it is empty.
    if (input.size() <= McpLineBuffer::maxLineBytes)
        ORVEL_FUZZ_CHECK(replies + emptyLines == lineFeeds);
}
