#pragma once

#include "import/musicxml/score_event_handler.h"
#include "import/musicxml/score_layout.h"

#include <QByteArrayView>

#include <vector>

namespace orvel {

class XmlTokenReader;

// The second of the streaming reader's passes: it hands a score's elements
// and text to a handler in the order the song is performed, as the layout
// from the survey has it. Ignored elements are passed over; a part played in
// another order has its measures read again from their bytes, each with its
// pass, its self-closing repeat, segno, coda and ending signs dropped; a
// timewise score's parts are read measure by measure in their place.
class ScoreWalker {
  public:
    ScoreWalker(QByteArrayView text, const ScoreLayout &layout, ScoreEventHandler &handler);

    // False when the handler stopped the pass.
    bool run();

  private:
    enum class Mode { AsWritten, PlayedOut };

    bool read(XmlTokenReader &reader, Mode mode);
    bool playPart(const ScoreLayout::Part &part);
    bool playTimewise();
    bool playMeasure(const ScoreLayout::Body &body, int64_t pass, Mode mode);
    bool playRange(qsizetype from, qsizetype to, Mode mode);
    bool start(MusicXMLElement element, QByteArrayView attributes, int64_t pass = 1);
    bool end();

    QByteArrayView m_text;
    const ScoreLayout &m_layout;
    ScoreEventHandler &m_handler;
    std::vector<MusicXMLElement> m_open;
    QHash<qsizetype, qsizetype> m_playedOutParts; // start tag -> part
};

} // namespace orvel
