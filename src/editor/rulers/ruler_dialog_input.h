#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// What the ruler's tempo and signature questions show and how their answers
// become values. A control left as shown keeps the value in force exactly,
// so confirming a question never rewrites what the user did not touch;
// typed values are held to the ranges the questions name.
namespace RulerDialogInput {

inline constexpr double kMinTempo = 20.0;
inline constexpr double kMaxTempo = 400.0;
inline constexpr int64_t kMaxNumerator = 32;

// The BPM in its shortest exact decimal form (132.5, 120).
QString tempoFieldText(double bpm);
// The tempo to store: the value in force when the text is as shown or does
// not read as a number (the whole text must be one: no spaces, '.' as the
// decimal point), else the typed number held to 20...400.
double tempoFromField(const QString &text, const QString &shownText, double bpmInForce);

// The numerator to store: the one in force when the text is as shown, empty
// or not a whole number ("+"/"-" and digits), else the typed one held to 1...32.
int64_t numeratorFromField(const QString &text, const QString &shownText, int64_t inForce);
// Every denominator the song model accepts, in list order.
const QList<int64_t> &denominators();

struct KeyEntry
{
    int64_t fifths = 0;
    const char *key = ""; // the translation key of its label
};
// The 15 key signatures from seven flats to seven sharps.
const QList<KeyEntry> &keyEntries();
std::optional<qsizetype> keyEntryIndex(int64_t fifths);
QString keyEntryTitle(const KeyEntry &entry);

} // namespace RulerDialogInput

} // namespace orvel
