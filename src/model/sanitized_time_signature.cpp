/*
 * Builds a valid time signature from numbers that may be missing or out of range, then compares it
 * with what was given. Only a difference leads on to the import notice, and the same event is
 * returned either way. Putting that event into the song is left to the caller.
 */
#include "model/sanitized_time_signature.h"

#include "model/music_document.h"
#include "model/song_import_notices.h"

#include <algorithm>

namespace orvel {

namespace {

QString numberOrUnknown(const std::optional<int64_t> &value)
{
    return value ? QString::number(*value) : QStringLiteral("?");
}

} // namespace

TimeSignatureEvent sanitizedTimeSignature(MusicDocument &song, int64_t tick, std::optional<int64_t> numerator,
                                          std::optional<int64_t> denominator,
                                          const std::optional<QString> &sourceText)
{
    // The numerator moves to the nearest bound, so 100/4 becomes 64/4, but a bad denominator falls
    // back to 4: 3/6 becomes 3/4.
    const int64_t newNumerator = numerator ? std::clamp<int64_t>(*numerator, 1, 64) : 4;
    const int64_t newDenominator =
        denominator && TimeSignatureEvent::isValidDenominator(*denominator) ? *denominator : 4;
    const TimeSignatureEvent result{tick, newNumerator, newDenominator};
    // A missing number counts as a change even though its replacement is ordinary.
    if (numerator && denominator && *numerator == newNumerator && *denominator == newDenominator)
        return result;

    // Without a source text, a missing numerator over 8 reads "?/8 → 4/8".
    const QString oldText = sourceText ? abbreviatedPlaceText(*sourceText)
                                       : numberOrUnknown(numerator) + u'/' + numberOrUnknown(denominator);
    const QString placeText = oldText + QStringLiteral(" → ") + QString::number(newNumerator) + u'/'
                              + QString::number(newDenominator);
    addImportNotice(song, ImportNoticeKind::meterClamped(), std::nullopt, std::nullopt, tick, placeText, 1,
                    {{SuggestionAction::setTimeSignature(tick, 4, 4)}, {SuggestionAction::keepAsIs()}});
    return result;
}

} // namespace orvel
