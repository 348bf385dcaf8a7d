#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

enum class ScaleType {
    Major,
    NaturalMinor,
    HarmonicMinor,
    MelodicMinor,
    Dorian,
    Phrygian,
    Lydian,
    Mixolydian,
    Locrian,
    MajorPent,
    MinorPent,
    JapaneseYona,
    Okinawan,
    Blues,
    WholeTone,
    Diminished,
    Chromatic,
};

const QList<ScaleType> &allScaleTypes();
QString rawValue(ScaleType type); // "natural-minor"
std::optional<ScaleType> scaleTypeFromRawValue(const QString &raw);
// The Japanese name ("長調 (Major)"), a translation key.
QString displayNameKey(ScaleType type);
QString displayName(ScaleType type); // in the interface language
// Semitones above the root, ascending.
const QList<int> &pitchClasses(ScaleType type);

} // namespace orvel
