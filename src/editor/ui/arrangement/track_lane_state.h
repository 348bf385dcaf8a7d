#pragma once

#include "editor/arrangement/arrange_x_mapping.h"
#include "model/time_signature_event.h"

#include <QColor>
#include <QList>

#include <cstdint>

namespace orvel {

// What a lane shows besides its notes and its playhead: the track's colour,
// whether it is the current track and whether it is heard, and the song's
// time axis.
struct TrackLaneState
{
    QColor color;
    bool isSelected = false;
    bool audible = true;
    ArrangeXMapping mapping{32.0 / 480.0, 0.0};
    QList<TimeSignatureEvent> timeSignatures;
    int64_t ppq = 480;

    friend bool operator==(const TrackLaneState &a, const TrackLaneState &b);
};

} // namespace orvel
