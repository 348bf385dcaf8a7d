#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// One sung phoneme of NEUTRINO's timing list, with its time span in units
// of 100 nanoseconds (10,000,000 per second) as the label file gives it.
struct Phoneme
{
    int64_t startNS = 0;
    int64_t endNS = 0;
    QString symbol;

    // The short label the piano roll draws under the notes: silence, pause,
    // breath and glottal stop get a mark, other symbols show as they are.
    QString displayLabel() const;

    friend bool operator==(const Phoneme &, const Phoneme &) = default;
};

} // namespace orvel
