#pragma once

#include "synthesis/audition_store.h"

#include <QString>

namespace orvel {

// What a voice's audition button shows for the store's state of the voice:
// a progress ring while the audition is made, a warning once it failed,
// else a play button (a stop button while its sample plays).
struct VoiceAuditionLook {
    enum class Kind { Progress, Warning, Play, Stop };

    // A preparation that just began still shows a sliver of its ring.
    static constexpr double kMinimumArc = 0.05;

    Kind kind = Kind::Play;
    double arc = 0;   // Progress: the part of the ring drawn, from the top clockwise
    QString help;     // the tooltip and accessible name, in the interface language

    static VoiceAuditionLook of(const AuditionStore::State &state, bool isPlaying);
    friend bool operator==(const VoiceAuditionLook &, const VoiceAuditionLook &) = default;
};

} // namespace orvel
