#pragma once

#include <QString>

namespace orvel {

// The line of a mixdown that left out audible tracks, for the take that run
// made: the synthesis overlay shows it under that take, in any WAV the run's
// folder holds (its mix and the live remixes of it), until the next run.
struct LeftOutTracksNotice {
    QString line;      // through the text lookup
    QString runFolder; // the run's output folder

    friend bool operator==(const LeftOutTracksNotice &, const LeftOutTracksNotice &) = default;
};

} // namespace orvel
