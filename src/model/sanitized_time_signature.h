#pragma once

#include "model/time_signature_event.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// A time signature read from a foreign file, repaired to what the song
// holds (numerator 1...64, denominator 1, 2, 4, 8, 16 or 32; 4 for a
// missing number). When anything changed, a "meterClamped" place is
// recorded on the song quoting the source and the signature used, with
// the fixes "4/4" and "keep".
TimeSignatureEvent sanitizedTimeSignature(MusicDocument &song, int64_t tick, std::optional<int64_t> numerator,
                                          std::optional<int64_t> denominator,
                                          const std::optional<QString> &sourceText = std::nullopt);

} // namespace orvel
