#include "import/musicxml/musicxml_directions.h"

#include "import/musicxml/musicxml_parser_state.h"

namespace orvel {

// Directions are not read yet: a score imports at 120 BPM with its notes,
// metre and lyrics intact.
void MusicXMLDirections::elementStarted(MusicXMLParserState &, const QString &,
                                        const XmlEventHandler::Attributes &)
{
}

void MusicXMLDirections::elementEnded(MusicXMLParserState &, const QString &, const QString &)
{
}

} // namespace orvel
