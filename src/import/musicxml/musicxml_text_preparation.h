#pragma once

#include <QByteArray>

namespace orvel {

// Text-to-text steps that bring a decoded MusicXML text into the one shape
// the reader expects. Each step hands its input on unchanged when it cannot
// work (text that is not UTF-8, nothing to do), so none of them fails.
class MusicXMLTextPreparation {
public:
    MusicXMLTextPreparation() = delete;

    // A score-timewise document regrouped as score-partwise.
    static QByteArray timewiseToPartwise(const QByteArray &bytes);

    // Cuts out the element kinds the importer never reads (chord symbols,
    // layout, credits, dynamics and line markings, pedal marks, ...).
    static QByteArray stripIgnoredElements(const QByteArray &bytes);

    // The smallest power of ten, at most 1000, that makes every decimal
    // duration, divisions, offset and make-time value a whole number.
    static int decimalUnitScale(const QByteArray &bytes);
};

} // namespace orvel
