/*
 * Small value rules for song events: a bpm is brought into range, while the opening tempo and
 * first key are changed in place or created, with an equal value reported as no change.
 */
#include "editor/rulers/song_event_edits.h"

#include "base/checked_arithmetic.h"

#include <cmath>

namespace orvel {

double SongEventEdits::sanitizedBpm(double bpm)
{
    // Tested first because std::clamp hands a NaN back unchanged.
    if (!std::isfinite(bpm))
        return 120.0;
    return std::clamp(bpm, 1.0, 1000.0);
}

bool SongEventEdits::setOpeningTempo(QList<TempoEvent> &tempoMap, double bpm)
{
    for (qsizetype i = 0; i < tempoMap.size(); ++i) {
        if (tempoMap[i].tick != 0)
            continue;
        if (tempoMap[i].bpm == bpm)
            return false;
        tempoMap[i].bpm = bpm;
        return true;
    }
    tempoMap.prepend(TempoEvent{0, bpm});
    return true;
}

bool SongEventEdits::setFirstKey(QList<KeySignatureEvent> &keys, int64_t fifths)
{
    if (keys.isEmpty()) {
        keys.append(KeySignatureEvent{0, fifths});
        return true;
    }
    if (keys.first().fifths == fifths)
        return false;
    keys.first().fifths = fifths;
    return true;
}

std::optional<int64_t> SongEventEdits::majorRootPitchClass(int64_t fifths)
{
    if (fifths < -7 || fifths > 7)
        return std::nullopt;
    // A fifth is 7 semitones, wrapped into one octave: 2 gives 14, so 2; -1 gives -7, so 5.
    return floorMod(7 * fifths, 12);
}

} // namespace orvel
