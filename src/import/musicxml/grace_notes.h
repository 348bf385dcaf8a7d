#pragma once

#include "import/musicxml/musicxml_records.h"

#include <QList>

namespace orvel {

struct MusicXMLParserState;

// Grace notes: collected while their main note is awaited, then given time
// before it or on its beat. The note finisher calls these at fixed points.
class GraceNotes {
public:
    GraceNotes() = delete;

    struct Placement {
        int64_t start = 0;
        int64_t length = 0;
        bool placed = false;
    };

    // A <note> with <grace>: keep it for the main note of its voice.
    static void collect(MusicXMLParserState &state, const ChosenLyric &lyric);

    // Graces with lyrics before a main note at mainTick lasting mainDuration.
    static Placement placeBeforeMainNote(MusicXMLParserState &state,
                                         const QList<PendingGrace> &graces,
                                         QList<NoteEvent> &notes, int64_t mainTick,
                                         int64_t mainDuration);

    // Graces with lyrics before a tied continuation at tick.
    static bool placeBeforeTick(MusicXMLParserState &state, const QList<PendingGrace> &graces,
                                QList<NoteEvent> &notes, int64_t tick);

    // Graces whose voice ended (rest, cue note, measure or part end).
    static void placeWithoutMainNote(MusicXMLParserState &state, int64_t voice,
                                     const QList<PendingGrace> &graces);

    // Graces without lyric left beside a main note.
    static void recordBareGraces(MusicXMLParserState &state, const QList<PendingGrace> &graces,
                                 const QUuid &mainID, int64_t mainTick, const QString &mainLyric,
                                 bool mainSplit);

    // Every voice's waiting graces, in ascending voice order, then none.
    static void flushPending(MusicXMLParserState &state);
};

} // namespace orvel
