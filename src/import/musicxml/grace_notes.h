#pragma once

#include "import/musicxml/musicxml_records.h"

#include <QList>

namespace orvel {

struct MusicXMLParserState;

// Grace notes. A grace note with a lyric is sung: it takes time from the
// note before it or from its main note. One without a lyric is not made
// into a note; it is recorded so the user can be offered to put it back.
// The note finisher calls these at fixed points; the placements are pure
// so the grace-restore fixes can replay them on the finished song.
class GraceNotes {
  public:
    GraceNotes() = delete;

    struct Placement {
        int64_t mainTick = 0;
        int64_t mainDuration = 0;
        bool placed = false;
    };

    // A <note> with <grace>: keep it for the main note of its voice.
    static void collect(MusicXMLParserState &state, const ChosenLyric &lyric);

    // A make-time attribute (divs as written) in ticks at the current position.
    static std::optional<int64_t> makeTimeTicks(const MusicXMLParserState &state, double makeTime);

    // Graces before a main note: before the beat (taking at most half of the
    // note before) when the first grace asks for it, else on the beat
    // (taking at most half of the main note). Placed graces are appended to
    // `notes`; the main note's new tick and length come back.
    static Placement placeBeforeMainNote(const QList<PendingGrace> &graces, QList<NoteEvent> &notes,
                                         int64_t mainTick, int64_t mainDuration, int64_t velocity);

    // Graces that must end at `tick`, taking time only from before it.
    static bool placeBeforeTick(const QList<PendingGrace> &graces, QList<NoteEvent> &notes,
                                int64_t tick, int64_t velocity);

    // Graces whose voice went on without a main note (a rest, a cue note, the
    // end of the measure or part).
    static void placeWithoutMainNote(MusicXMLParserState &state, int64_t voice,
                                     const QList<PendingGrace> &graces);

    // Graces without lyric met at a tie continuation: recorded, dropped.
    static void recordBareAtTie(MusicXMLParserState &state, const QList<PendingGrace> &bare,
                                int64_t tick);
    // Graces without lyric beside a main note: recorded with what putting
    // them back would need (they sing the syllable, the main note holds it).
    static void recordBareAtMainNote(MusicXMLParserState &state, const QList<PendingGrace> &bare,
                                     const QUuid &mainID, int64_t mainTick,
                                     const QString &mainLyric, bool mainSplit);

    // The finding for lyric graces that found no room, with its fix.
    static NoticeRec notPlacedRecord(const MusicXMLParserState &state,
                                     const std::optional<QUuid> &noteID, int64_t rawTick,
                                     const QList<PendingGrace> &lyricGraces);
    // Short notes in free space of the part's track, or keep.
    static NoticeFixBuilder notPlacedFix(int64_t part, const QList<PendingGrace> &graces,
                                         int64_t rawTick);

    // Every voice's waiting graces, in ascending voice order, then none.
    static void flushPending(MusicXMLParserState &state);

    // The pitch labels of the graces joined with a space.
    static QString pitchLabels(const QList<PendingGrace> &graces);
};

} // namespace orvel
