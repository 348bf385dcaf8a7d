#pragma once

#include "import/musicxml/musicxml_records.h"

#include <QList>

namespace orvel {

struct MusicXMLParserState;

// Turns the fields collected for one <note> into what the song keeps: a
// note in its voice's list, the continuation of a tied note, a rest lyric,
// or only a finding. Decides tick and length, pitch, the lyric (with "ー"
// for melismas and slurs), ties and syllable splitting.
class NoteFinisher {
public:
    NoteFinisher() = delete;

    static void finishNote(MusicXMLParserState &state);

    // The note's MIDI pitch with the part's transposition, 0...127.
    static int64_t currentNotePitch(const MusicXMLParserState &state);

    // Some note of the list starts in [from, to) and lasts to `to` or beyond.
    static bool noteBridgesGap(const QList<NoteEvent> &notes, int64_t from, int64_t to);

    // A tick length split in proportion to whole-number weights, each part at
    // least 1 tick, the last part taking the remainder.
    static QList<int64_t> splitTicks(const QList<int64_t> &weights, int64_t total);
};

} // namespace orvel
