#pragma once

#include "import/musicxml/musicxml_element.h"
#include "import/musicxml/score_layout.h"

#include <QByteArrayView>

#include <optional>

namespace orvel {

// The first of the streaming reader's two passes over a score's UTF-8 text:
// it checks the XML, lays out parts and measures by their bytes, reads the
// repeat and jump marks, lyric line keys and decimal values of every
// measure, and plans the order in which the parts are performed. The
// elements the importer never reads are passed over, as the text-level
// preparation cuts them; a timewise score is regrouped by parts.
//
// It answers none where the streaming reader could not promise the result
// of the text-level steps the general reader takes (a fault of the XML, a
// construct it leaves to the general reader, or a score shaped so that
// those steps would read it otherwise: elements between the measures of a
// part played in another order, a measure inside a measure, and the like).
class ScoreSurvey {
  public:
    ScoreSurvey() = delete;

    static std::optional<ScoreLayout> read(QByteArrayView text);

    // The elements the importer never reads (chord symbols, layout, credits,
    // dynamics and line markings, pedal marks, ...).
    static bool isIgnoredElement(MusicXMLElement element);
};

} // namespace orvel
