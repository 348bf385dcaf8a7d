#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orvel {

// Within each run of events that sound together (each less than
// `simultaneous` seconds after the run's first) the note-ons move ahead of
// the note-offs, each kind keeping its order: a note that ends where the
// next one of its pitch begins must not cut that one off. `events` are in
// ascending time already.
template <typename Event, typename TimeOf, typename IsNoteOn>
void putSimultaneousNoteOnsFirst(std::vector<Event> &events, double simultaneous, TimeOf timeOf,
                                 IsNoteOn isNoteOn)
{
    size_t first = 0;
    while (first < events.size()) {
        size_t last = first + 1;
        while (last < events.size() && timeOf(events[last]) - timeOf(events[first]) < simultaneous)
            ++last;
        if (last - first > 1)
            std::stable_partition(events.begin() + static_cast<std::ptrdiff_t>(first),
                                  events.begin() + static_cast<std::ptrdiff_t>(last), isNoteOn);
        first = last;
    }
}

} // namespace orvel
