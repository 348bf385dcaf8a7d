#pragma once

#include "import/midi/midi_pending_notice.h"
#include "import/midi/midi_records.h"
#include "model/music_track.h"

#include <QList>

#include <algorithm>

#include <cstdint>

namespace orvel {

// The song has no bend or modulation curves. Notes the file holds steadily
// bent by whole semitones are offered a transpose; notes under any other
// bend or under modulation are reported as singing settings left behind.
class MIDIControllerNotices {
  public:
    MIDIControllerNotices() = delete;

    static MIDIPendingNotices controllerNotices(const QList<MusicTrack> &tracks,
                                                const QList<MIDIRawTrack> &rawTracks);

    // The entries strictly inside start...end, found by binary search over
    // their ascending ticks.
    template <typename Entry>
    static QList<Entry> entries(const QList<Entry> &list, int64_t start, int64_t end);
};

template <typename Entry>
QList<Entry> MIDIControllerNotices::entries(const QList<Entry> &list, int64_t start, int64_t end)
{
    auto first = std::upper_bound(list.cbegin(), list.cend(), start,
                                  [](int64_t tick, const Entry &e) { return tick < e.tick; });
    QList<Entry> inside;
    for (; first != list.cend() && first->tick < end; ++first)
        inside.append(*first);
    return inside;
}

} // namespace orvel
