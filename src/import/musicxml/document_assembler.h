#pragma once

#include "model/music_track.h"

#include <QList>
#include <QUuid>

namespace orvel {

struct MusicXMLParserState;

// Turns the part buffers of a finished pass into the song's ordered tracks:
// drops unpitched percussion beside sung parts, sings one voice per part and
// merges lyric-bearing notes of other voices where the song rests, mutes
// accompaniment, moves spoken parts behind the sung ones and applies each
// part's pickup shift.
class DocumentAssembler {
public:
    DocumentAssembler() = delete;

    static QList<MusicTrack> assemble(MusicXMLParserState &state);

    // Tracks with lyrics first; the others follow, muted when they hold notes.
    static QList<MusicTrack> orderTracksLyricsFirst(const QList<MusicTrack> &tracks);
    // Stable sort by tick.
    static void sortNotesByTick(QList<NoteEvent> &notes);
    static QList<QUuid> noteIDs(const QList<NoteEvent> &notes);
    static QString voiceLabel(const MusicXMLParserState &state, int64_t part, int64_t voice);
};

} // namespace orvel
