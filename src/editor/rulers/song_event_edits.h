#pragma once
// The value rules and list edits behind the tempo, time-signature and
// key-signature operations of the editor. Pure functions of their arguments.
#include "model/key_signature_event.h"
#include "model/tempo_event.h"
#include "model/time_signature_event.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvel {

class SongEventEdits {
  public:
    // A finite bpm clamped to 1...1000; anything else 120.
    static double sanitizedBpm(double bpm);

    // The events at the event's tick replaced by it, the list then sorted
    // stably by tick (so the list holds exactly one event at that tick).
    template <typename Event> static void replaceAt(QList<Event> &events, const Event &event)
    {
        events.removeIf([&](const Event &e) { return e.tick == event.tick; });
        events.append(event);
        std::stable_sort(events.begin(), events.end(),
                         [](const Event &a, const Event &b) { return a.tick < b.tick; });
    }

    template <typename Event> static void removeAt(QList<Event> &events, int64_t tick)
    {
        events.removeIf([&](const Event &e) { return e.tick == tick; });
    }

    // Sets the bpm of the first tick-0 event in stored order, or puts one
    // at the front; the list is not sorted. False when nothing changed.
    static bool setOpeningTempo(QList<TempoEvent> &tempoMap, double bpm);
    // Sets the fifths of the first key signature in stored order, whatever
    // its tick, or appends one at tick 0. False when nothing changed.
    static bool setFirstKey(QList<KeySignatureEvent> &keys, int64_t fifths);

    // The root pitch class of the major key with that many fifths (sharps
    // positive); none outside -7...7.
    static std::optional<int64_t> majorRootPitchClass(int64_t fifths);
};

} // namespace orvel
