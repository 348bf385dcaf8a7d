#pragma once

#include "ai/mcp_arg_error.h"
#include "ai/mcp_command_table.h"
#include "ai/mcp_error.h"
#include "ai/mcp_host.h"
#include "ai/mcp_json.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"
#include "ai/mcp_selection.h"
#include "model/music_document.h"
#include "model/music_track.h"
#include "model/note_list.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// From a request line to its reply line: decoding, the checks every request
// passes, the hand-over to the command's family, and the encoding of the
// reply. Also the result objects and argument checks several families share.
// Everything that runs a command runs on the main thread; encodeResponse and
// errorLine are pure and may run anywhere.
class McpCommandLayer {
  public:
    McpCommandLayer() = delete;

    using ArgError = McpArgError;

    // --- Lines ----------------------------------------------------------------
    // The reply to one request line (without line ends). A line that is not a
    // request gets badRequest "JSON として読めません" without an id.
    // `reply` is called once, at once or, for a command that waits for the
    // editor (document.open), once that work has ended.
    static void handleLine(const QString &line, const McpHost &host,
                           const std::function<void(const QString &reply)> &reply);
    // The same for a caller that takes the reply at once: a command still
    // waiting when this returns is answered notAvailable (the fuzzers and
    // tests, whose hosts answer at once).
    static QString handleLine(const QString &line, const McpHost &host);
    // Sorted keys, compact; {"ok":false} when the result holds a real number
    // that is not finite.
    static QString encodeResponse(const McpResponse &response);
    // A failed reply to the line that runs no command: the line's id when it
    // decodes as a request.
    static QString errorLine(const QString &line, McpError::Code code, const QString &message);

    // --- Dispatch ---------------------------------------------------------------
    // Unknown command, then unknown argument names, then a command that
    // changes the song while the editor reads one in (notAvailable), then
    // the family. Never throws; the reply carries the request's id and is
    // given once.
    static void dispatch(const McpRequest &request, const McpHost &host,
                         const McpCommandTable::Reply &reply);
    // The same answered at once, as handleLine's.
    static McpResponse dispatch(const McpRequest &request, const McpHost &host);
    static const McpCommandTable &commandTable() { return McpCommandTable::shared(); }

    // What a family body runs in: the result of `body` as a success, or the
    // code and message of the McpArgError it threw.
    static McpResponse answering(const McpRequest &request, const std::function<McpJSON()> &body);
    // The same for a body that works on the open song: noDocument when none
    // is open, else `body` with a copy of the song.
    static McpResponse answeringOnSong(const McpRequest &request, const McpHost &host,
                                       const std::function<McpJSON(MusicDocument &song)> &body);
    // The same for a body that edits the track named by the "track" argument
    // and commits the song through the host: notAvailable before anything
    // else when the host cannot commit; `body` gets the song, the track's
    // position and a copy of the track to change.
    using TrackEditBody =
        std::function<McpJSON(MusicDocument &song, qsizetype index, MusicTrack &track)>;
    static McpResponse answeringTrackEdit(const McpRequest &request, const McpHost &host,
                                          const TrackEditBody &body);

    // --- document.summary ---------------------------------------------------------
    static McpResponse summarize(const McpRequest &request, const McpHost &host);
    // title, ppq, trackCount, noteCount, tempoCount, currentTrack (or null)
    // and tracks (trackObject of each).
    static McpJSON documentSummary(const MusicDocument &song, std::optional<qsizetype> currentTrack);

    // --- Shared result objects ------------------------------------------------------
    // id (upper-case UUID text), name, noteCount, isMuted, isSolo, volume, pan.
    static McpJSON trackObject(const MusicTrack &track);
    // undo, redo (labels as given), canUndo, canRedo.
    static McpJSON historyObject(const QStringList &undo, const QStringList &redo);
    // track, indices (ascending positions in `notes` of the selected notes),
    // count, range ({fromTick, toTick} or null) and loopEnabled.
    static McpJSON selectionObject(const McpSelection &selection, const NoteList &notes,
                                   qsizetype track);
    // The platform's standard UUID text: upper case, hyphenated, no braces.
    static QString uuidText(const QUuid &id);

    // --- Shared argument checks -------------------------------------------------------
    // The argument is present and not null.
    static bool isGiven(const QString &name, const std::optional<McpJSON::Object> &args);
    // Every key of the object is one of the names.
    static bool keysAllowed(const QStringList &names, const McpJSON::Object &object);

    struct EditRow {
        int64_t row = 0;
        int64_t index = 0;
        McpJSON::Object fields; // "index" included
    };
    // Row `row` of an edit list: an object of "index" and at least one of the
    // field names, its index an integer naming one of the track's notes and
    // not named before (`seen`, to which it is added). Throws McpArgError.
    static EditRow readEditRow(int64_t row, const McpJSON &value, const QStringList &fieldNames,
                               const QString &rowPattern, qsizetype noteCount, QSet<int64_t> &seen);
    // Position a before position b: the earlier start tick, equal ticks by
    // position, so sorting by it keeps notes of one tick in their order.
    static bool noteOrder(const NoteList &notes, qsizetype a, qsizetype b);
};

} // namespace orvel
