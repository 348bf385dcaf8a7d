#pragma once

#include <QString>

#include <optional>

namespace orvel {

// A run the user or a quit stopped: the synthesis overlay says so in the
// take's place while the take shown when it stopped is still the one
// loaded, until the note is closed, a take is chosen or the next run begins.
struct StoppedRun {
    std::optional<QString> takeShown; // lastSynthesizedWAV when the run stopped

    friend bool operator==(const StoppedRun &, const StoppedRun &) = default;
};

} // namespace orvel
