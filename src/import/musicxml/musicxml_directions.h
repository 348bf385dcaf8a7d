#pragma once

#include "import/musicxml/xml_event_reader.h"

namespace orvel {

struct MusicXMLParserState;

// Where <direction>, <sound> and <metronome> elements are read: tempo marks
// and tempo words (into tempoRecs), swing, D.S. and To Coda words. The main
// pass hands every element start and end to it.
class MusicXMLDirections {
public:
    MusicXMLDirections() = delete;

    static void elementStarted(MusicXMLParserState &state, const QString &name,
                               const XmlEventHandler::Attributes &attributes);
    static void elementEnded(MusicXMLParserState &state, const QString &name,
                             const QString &text);
};

} // namespace orvel
