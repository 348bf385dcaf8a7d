#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// The three small questions the time ruler's menu asks: a tempo, a time
// signature and a key signature. Each returns none when the user cancels;
// otherwise the controls as the user left them, read by RulerDialogInput.
// The widgets ask modally; tests answer through a double.
class RulerDialogs
{
public:
    virtual ~RulerDialogs() = default;

    // The BPM field's text; `shownText` is what it showed first.
    virtual std::optional<QString> askTempo(bool isNew, const QString &shownText) = 0;

    struct TimeSignatureAnswer
    {
        QString numeratorText;
        // The chosen denominator; none when no entry is selected.
        std::optional<int64_t> denominator;
    };
    // `denominator` is preselected when the list holds it.
    virtual std::optional<TimeSignatureAnswer> askTimeSignature(const QString &numeratorText,
                                                                int64_t denominator) = 0;

    // The index of the chosen entry of RulerDialogInput::keyEntries(), or
    // none when no entry is selected; `selected` is preselected.
    struct KeySignatureAnswer
    {
        std::optional<qsizetype> entry;
    };
    virtual std::optional<KeySignatureAnswer> askKeySignature(std::optional<qsizetype> selected) = 0;
};

} // namespace orvel
