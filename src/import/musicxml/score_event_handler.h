#pragma once

#include "import/musicxml/musicxml_element.h"
#include "import/musicxml/score_tag.h"

#include <QByteArrayView>

namespace orvel {

// What a pass over a score is told, in the order the song is performed. A
// handler stops the pass by returning false from any callback.
class ScoreEventHandler {
  public:
    virtual ~ScoreEventHandler() = default;
    virtual bool startElement(const ScoreTag &tag) = 0;
    // A run of text in UTF-8; with references, still to be resolved. Lasting
    // bytes stay where they are for the whole pass; others only during the call.
    virtual bool characters(QByteArrayView utf8, bool hasReferences, bool lasting)
    {
        return true;
    }
    virtual bool endElement(MusicXMLElement element) { return true; }
    // A fatal error of the XML text itself, with the line the reader stopped at.
    virtual void fatalError(qint64 line) {}
};

} // namespace orvel
