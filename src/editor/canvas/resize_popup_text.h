#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// The label shown above a note while its length is dragged: the note value
// the length matches ("1/4  (480 tk)"), the nearest one within 10 % marked
// "≈ ", else only the ticks ("90 tk"). The value names are fixed texts, the
// same in every interface language. Without a usable ppq only the ticks.
QString resizePopupText(int64_t durationTicks, int64_t ppq);

} // namespace orvel
