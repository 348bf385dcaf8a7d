#include "audio/playback_plan.h"

#include "base/checked_arithmetic.h"
#include "model/music_document.h"

#include <algorithm>
#include <limits>

namespace orvel {

int64_t PlaybackPlan::playbackEndTick(const MusicDocument &song, std::optional<int64_t> loopEnd,
                                      bool untilStopped)
{
    if (loopEnd)
        return *loopEnd;
    if (untilStopped)
        return kInt64Max;
    const int64_t bar = song.ticksPerBar();
    return std::max(saturatingAdd(song.endTick(), saturatingMul(8, bar)), saturatingMul(16, bar));
}

void PlaybackPlan::sortEvents(std::vector<AudioEvent> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const AudioEvent &a, const AudioEvent &b) { return a.time < b.time; });
    // Within a run of simultaneous events the note-ons move ahead, each kind
    // keeping its order.
    size_t first = 0;
    while (first < events.size()) {
        size_t last = first + 1;
        while (last < events.size() && events[last].time - events[first].time < kSimultaneous)
            ++last;
        if (last - first > 1)
            std::stable_partition(events.begin() + static_cast<ptrdiff_t>(first),
                                  events.begin() + static_cast<ptrdiff_t>(last),
                                  [](const AudioEvent &e) { return e.isNoteOn; });
        first = last;
    }
}

PlaybackPlan PlaybackPlan::build(const MusicDocument &song, const Request &request)
{
    PlaybackPlan plan;
    // A loop that ends at or before its start would restart playback at every
    // turn; it is no loop. A loop end alone still ends playback there.
    plan.loopStart = request.loopStart;
    plan.loopEnd = request.loopEnd;
    if (plan.loopStart && plan.loopEnd && !(*plan.loopStart < *plan.loopEnd)) {
        plan.loopStart.reset();
        plan.loopEnd.reset();
    }
    plan.endTick = playbackEndTick(song, plan.loopEnd, request.untilStopped);
    plan.startTick = std::max<int64_t>(request.fromTick, 0);
    if (plan.startTick >= plan.endTick)
        plan.startTick = plan.loopStart ? std::max<int64_t>(*plan.loopStart, 0) : 0;

    plan.tempo = PlaybackTempoMap(song.tempoMap, song.ppq);
    if (!song.timeSignatures.isEmpty())
        plan.beatsPerBar = song.timeSignatures.first().numerator;

    qsizetype noteCount = 0;
    for (qsizetype i = 0; i < song.tracks.size(); ++i) {
        plan.slotForTrack.insert(song.tracks[i].id, static_cast<int>(std::min<qsizetype>(i, kMaxSlot)));
        noteCount += song.tracks[i].notes.size();
    }

    const double startSeconds = plan.tempo.seconds(plan.startTick);
    plan.events.reserve(static_cast<size_t>(noteCount) * 2);
    for (const MusicTrack &track : song.tracks) {
        const int slot = plan.slotForTrack.value(track.id, 0);
        for (const NoteEvent &note : track.notes) {
            if (note.tick < plan.startTick)
                continue;
            const double on = plan.tempo.seconds(note.tick) - startSeconds;
            if (on < 0.0)
                continue;
            const int64_t noteEnd = saturatingAdd(note.tick, std::max<int64_t>(note.duration, 1));
            const double offAbs = plan.tempo.seconds(noteEnd) - startSeconds;
            const auto pitch = static_cast<uint8_t>(std::clamp<int64_t>(note.pitch, 0, 127));
            const auto velocity = static_cast<uint8_t>(std::clamp<int64_t>(note.velocity, 1, 127));
            plan.events.push_back({on, slot, pitch, velocity, true});
            plan.events.push_back(
                {on + std::max(kGateFraction * (offAbs - on), kShortestNote), slot, pitch, 0, false});
        }
    }
    sortEvents(plan.events);
    return plan;
}

} // namespace orvel
