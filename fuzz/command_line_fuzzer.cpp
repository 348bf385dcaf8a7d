// What a client writes on the command socket: bytes cut into request lines
// and each line carried out over a small song, as the channel does on the
// main thread. Every complete line that is not empty gets exactly one reply
// line, and every reply is a JSON object with "ok".
#include "document_invariants.h"
#include "fuzz_target.h"

#include "ai/mcp_command_layer.h"
#include "ai/mcp_line_buffer.h"
#include "ai/mcp_messages.h"

#include <QByteArrayView>

#include <algorithm>
#include <memory>

namespace {

// What a host keeps beside the song: a synthesised curve and timing, the
// selection and a history of labels.
struct EditorState {
    orvel::PitchCurve edited;
    orvel::PitchCurve original;
    QList<orvel::Phoneme> phonemes;
    orvel::McpSelection selection;
    QStringList undo;
    QStringList redo;
};

// A host over an in-memory song that takes edits, so commands that change
// the song have something to change.
orvel::McpHost songHost(const std::shared_ptr<orvel::MusicDocument> &song,
                        const std::shared_ptr<qsizetype> &current, const std::shared_ptr<EditorState> &editor)
{
    using namespace orvel;
    McpHost host;
    host.pitch = [song, editor] {
        return std::optional<McpPitch>(McpPitch{editor->edited, editor->original, song->tracks.value(0).id, 0,
                                                [](int64_t tick) { return 0.1 + double(tick) / 960.0; }});
    };
    host.commitPitch = [editor](const QString &label, const PitchCurve &edited) {
        ORVEL_FUZZ_CHECK(edited.frequencies.size() == editor->edited.frequencies.size());
        editor->edited = edited;
        editor->undo.prepend(label);
    };
    host.timing = [editor] {
        return std::optional<McpTiming>(McpTiming{editor->phonemes, 0.1, [](double seconds) {
                                                      return seconds <= 0 ? int64_t(0) : int64_t(seconds * 960.0);
                                                  }});
    };
    host.commitTiming = [editor](const QString &label, const QList<Phoneme> &phonemes) {
        // Moves keep the rows gapless and each phoneme of positive length.
        for (qsizetype i = 0; i < phonemes.size(); ++i) {
            ORVEL_FUZZ_CHECK(phonemes[i].startNS < phonemes[i].endNS);
            if (i > 0)
                ORVEL_FUZZ_CHECK(phonemes[i - 1].endNS == phonemes[i].startNS);
        }
        editor->phonemes = phonemes;
        editor->undo.prepend(label);
    };
    host.selection = [editor] { return editor->selection; };
    host.setSelection = [editor](const McpSelection &selection) { editor->selection = selection; };
    host.history = [editor] { return McpHost::History{editor->undo.mid(0, 20), editor->redo.mid(0, 20)}; };
    host.undoRedo = [editor](bool redo) {
        QStringList &from = redo ? editor->redo : editor->undo;
        QStringList &to = redo ? editor->undo : editor->redo;
        ORVEL_FUZZ_CHECK(!from.isEmpty());
        to.prepend(from.takeFirst());
    };
    host.document = [song] { return std::optional<MusicDocument>(*song); };
    host.currentTrack = [current] { return std::optional<qsizetype>(*current); };
    host.selectTrack = [song, current](qsizetype track) {
        if (track >= 0 && track < song->tracks.size())
            *current = track;
    };
    host.commit = [song, editor](const QString &label, const MusicDocument &edited) {
        *song = edited;
        editor->undo.prepend(label);
        editor->redo.clear();
    };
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
    auto editor = std::make_shared<EditorState>();
    editor->original.frequencies = QList<float>(200, 220.0f);
    editor->original.frequencies[50] = 0.0f;
    editor->edited = editor->original;
    editor->phonemes = {Phoneme{0, 1'000'000, QStringLiteral("pau")}, Phoneme{1'000'000, 4'000'000, QStringLiteral("s")},
                        Phoneme{4'000'000, 9'000'000, QStringLiteral("a")}};
    const McpHost host = songHost(song, current, editor);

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
            fuzz::checkImportedDocument(*song);
            ++replies;
        }
        ORVEL_FUZZ_CHECK(buffer.pendingBytes() <= McpLineBuffer::maxLineBytes);
    }
    // A too-long line is answered once, when it passes the limit; any other
    // ended line once, unless it is empty.
    if (input.size() <= McpLineBuffer::maxLineBytes)
        ORVEL_FUZZ_CHECK(replies + emptyLines == lineFeeds);
}
