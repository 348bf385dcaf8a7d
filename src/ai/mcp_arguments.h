#pragma once

#include "ai/mcp_arg_error.h"
#include "ai/mcp_json.h"
#include "model/music_document.h"
#include "model/music_track.h"
#include "model/note_list.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

// The argument readers and row builders the command families share. Every
// reader takes the request's arguments (none when the line had none) and
// throws McpArgError with the sentence the client gets; none of them clamps a
// value, a value out of range is refused with its range.
class McpArguments {
  public:
    McpArguments() = delete;

    using Args = std::optional<McpJSON::Object>;

    // The largest tick a note may start at or last (2^28 - 1).
    static constexpr int64_t tickLimit = 268435455;
    // What one request may name at most.
    static constexpr qsizetype maxIndices = 2000;

    // The argument's value, or none when it is absent (null is returned).
    static const McpJSON *find(const Args &args, const QString &name);
    // Present and not null.
    static bool isGiven(const Args &args, const QString &name);

    // `track`: required, an integer naming one of the song's tracks.
    static qsizetype trackArgument(const Args &args, const MusicDocument &song);

    struct TickWindow {
        int64_t fromTick = 0;
        std::optional<int64_t> toTick;
        bool contains(int64_t tick) const { return tick >= fromTick && (!toTick || tick < *toTick); }
    };
    // `fromTick` (default 0) and `toTick` (default none), toTick > fromTick.
    static TickWindow tickWindow(const Args &args);

    struct TrackPage {
        qsizetype track = 0;
        int64_t fromTick = 0;
        std::optional<int64_t> toTick;
        int64_t offset = 0;
        int64_t limit = 0;
    };
    // `track`, the window, `offset` (default 0) and `limit` (1 to maxLimit).
    static TrackPage trackPage(const Args &args, const MusicDocument &song, int64_t defaultLimit,
                               int64_t maxLimit);
    // `offset` and `limit` alone, as the paging readers take them.
    static std::pair<int64_t, int64_t> offsetAndLimit(const Args &args, int64_t defaultLimit,
                                                      int64_t maxLimit);

    // (position, note) of the track's notes that start in the window, by
    // start tick, equal ticks by position.
    static QList<std::pair<qsizetype, NoteEvent>> noteRows(const MusicTrack &track,
                                                           const TickWindow &window);
    // The positions alone, in the same order.
    static QList<qsizetype> notePositions(const MusicTrack &track, const TickWindow &window);
    // index, tick, duration, pitch, velocity, lyric, slurToNext, breathAfter
    // and phonemeLyric (only when true).
    static McpJSON noteObject(const NoteEvent &note, qsizetype index);

    // `indices`: distinct positions in the track, in the order given, at
    // least `minimum`; `verb` names the action in the limit sentence.
    static QList<qsizetype> noteIndexList(const Args &args, qsizetype noteCount, qsizetype minimum,
                                          const QString &verb);

    struct EditRow {
        int64_t row = 0;
        qsizetype index = 0;
        McpJSON::Object fields;
    };
    // `edits`: rows of "index" and at least one of the fields.
    static QList<EditRow> noteEditList(const Args &args, qsizetype noteCount, const QStringList &fields,
                                       const QString &verb);
    // A Boolean field of a row: none when absent, refused when not a Boolean.
    static std::optional<bool> optionalFlag(const McpJSON::Object &row, const QString &key, int64_t row_);

    // A number within the bounds (an integer counts as a number), none when
    // absent or null.
    static std::optional<double> optionalNumber(const Args &args, const QString &name, double lower,
                                                double upper);
    // A Boolean, none when absent or null.
    static std::optional<bool> optionalBool(const Args &args, const QString &name);
    // An integer within the bounds, none when absent or null; refused with the
    // integer-range sentence otherwise.
    static std::optional<int64_t> optionalInteger(const Args &args, const QString &name, int64_t lower,
                                                  int64_t upper);

    // Re-sorts the notes by start tick (equal ticks keep their order) and
    // answers, for each old position, the note's new position.
    static QList<qsizetype> sortNotesByTick(NoteList &notes);

    // At most `characters` grapheme clusters, no control or format character
    // and nothing a song file cannot carry (UnicodeText::isXMLScalar).
    static bool isAcceptableLyric(const QString &lyric, qsizetype characters = 64);
};

} // namespace orvel
