#pragma once

#include "model/tempo_event.h"
#include "model/time_signature_event.h"

#include <QList>

namespace orvel {

struct MusicXMLParserState;

// One tempo map and one metre for the whole song, merged from what every
// part recorded. Where parts disagree at a tick the lower part wins; within a
// part a <sound tempo> beats any other tempo source. The metre follows the
// lowest part that states one. Marks after the start move with the part's
// pickup shift, like its notes.
class TempoMapBuilder {
public:
    TempoMapBuilder() = delete;

    static QList<TempoEvent> buildTempoMap(const MusicXMLParserState &state);
    static QList<TimeSignatureEvent> buildTimeSignatures(const MusicXMLParserState &state);
    static int64_t shiftedTick(const MusicXMLParserState &state, int64_t tick, int64_t part);
};

} // namespace orvel
