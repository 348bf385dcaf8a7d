#pragma once

#include "import/musicxml/score_tag.h"

#include <QString>
#include <optional>

namespace orvel {

struct MusicXMLParserState;

// Where <direction>, <sound> and <metronome> elements are read. A score may
// state its tempo as a <sound tempo>, a metronome mark (or a metric
// modulation between two beat units), a note symbol typed as words or only
// a word such as Allegro; the accepted tempi go to tempoRecs, and what could
// not be carried over (tempi out of range, words without a number, rit. and
// accel., swing, singing styles) becomes findings. D.S. and To Coda words
// are remembered for the jump notices. The main pass hands every element
// start and end to it.
class MusicXMLDirections {
  public:
    MusicXMLDirections() = delete;

    static void elementStarted(MusicXMLParserState &state, const ScoreTag &tag);
    static void elementEnded(MusicXMLParserState &state, MusicXMLElement element,
                             const QString &text);

    // The tempo of words such as "♩ = 120" or "♩. = ca. 60" (quarter notes
    // per minute); nothing without a note symbol, "=" and a number.
    static std::optional<double> tempoFromWords(const QString &words);
    // The first number of a <per-minute> text ("ca. 120" gives 120, "52,5"
    // gives 52.5); nothing without digits.
    static std::optional<double> perMinuteValue(const QString &text);
    // A tempo for a place text: whole when within 0.005 of a whole number,
    // else two decimals.
    static QString bpmText(double bpm);
    // A beat unit as a note symbol with its dots ("quarter", 1 gives "♩.").
    static QString beatUnitSymbol(const QString &unit, int64_t dots);
};

} // namespace orvel
