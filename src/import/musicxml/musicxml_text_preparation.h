#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace orvel {

// Text-to-text steps that bring a decoded MusicXML text into the one shape
// the reader expects. Each step hands its input on unchanged when it has
// nothing to do, so none of them fails.
class MusicXMLTextPreparation {
  public:
    MusicXMLTextPreparation() = delete;

    // A score-timewise document regrouped as score-partwise.
    static QString timewiseToPartwiseText(const QString &text);

    // The element kinds the importer never reads (chord symbols, layout,
    // credits, dynamics and line markings, pedal marks, ...).
    static const QList<QByteArrayView> &ignoredElementNames();

    // Cuts out those elements.
    static QString stripIgnoredElementsText(QString text);

    // The smallest power of ten, at most 1000, that makes every decimal
    // duration, divisions, offset and make-time value a whole number.
    static int decimalUnitScaleText(const QString &text);
};

} // namespace orvel
