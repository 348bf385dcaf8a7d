#pragma once
// Answers the time ruler's questions without a modal loop: each question
// returns the queued answer (none: cancelled) and records what it was shown.
#include "editor/rulers/ruler_dialogs.h"

#include <QString>

#include <optional>

namespace orvel::test {

class FakeRulerDialogs : public RulerDialogs
{
public:
    std::optional<QString> tempoAnswer;
    std::optional<TimeSignatureAnswer> timeSignatureAnswer;
    std::optional<KeySignatureAnswer> keySignatureAnswer;

    int asked = 0;
    bool askedNew = false;
    QString shownTempo;
    QString shownNumerator;
    int64_t shownDenominator = 0;
    std::optional<qsizetype> shownKeyEntry;

    std::optional<QString> askTempo(bool isNew, const QString &shownText) override
    {
        ++asked;
        askedNew = isNew;
        shownTempo = shownText;
        return tempoAnswer;
    }
    std::optional<TimeSignatureAnswer> askTimeSignature(const QString &numeratorText, int64_t denominator) override
    {
        ++asked;
        shownNumerator = numeratorText;
        shownDenominator = denominator;
        return timeSignatureAnswer;
    }
    std::optional<KeySignatureAnswer> askKeySignature(std::optional<qsizetype> selected) override
    {
        ++asked;
        shownKeyEntry = selected;
        return keySignatureAnswer;
    }
};

} // namespace orvel::test
