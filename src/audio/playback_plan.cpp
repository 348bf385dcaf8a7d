#include "audio/playback_plan.h"

#include "audio/playback_score.h"
#include "audio/playing_order.h"
#include "base/checked_arithmetic.h"
#include "model/music_document.h"

#include <algorithm>
#include <limits>

namespace orvel {

int64_t PlaybackPlan::playbackEndTick(const MusicDocument &song, std::optional<int64_t> loopEnd,
                                      bool untilStopped)
{
    return playbackEndTick(song.endTick(), song.ticksPerBar(), loopEnd, untilStopped);
}

int64_t PlaybackPlan::playbackEndTick(int64_t songEndTick, int64_t ticksPerBar,
                                      std::optional<int64_t> loopEnd, bool untilStopped)
{
    if (loopEnd)
        return *loopEnd;
    if (untilStopped)
        return kInt64Max;
    return std::max(saturatingAdd(songEndTick, saturatingMul(8, ticksPerBar)),
                    saturatingMul(16, ticksPerBar));
}

void PlaybackPlan::sortEvents(std::vector<AudioEvent> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const AudioEvent &a, const AudioEvent &b) { return a.time < b.time; });
    putSimultaneousNoteOnsFirst(
        events, kSimultaneous, [](const AudioEvent &e) { return e.time; },
        [](const AudioEvent &e) { return e.isNoteOn; });
}

PlaybackPlan PlaybackPlan::build(const MusicDocument &song, const Request &request)
{
    return cut(PlaybackScore::build(song), song, request);
}

PlaybackPlan PlaybackPlan::cut(const PlaybackScore &score, const MusicDocument &song,
                               const Request &request)
{
    Q_ASSERT(score.isOf(song));
    PlaybackPlan plan;
    // A loop that ends at or before its start would restart playback at every
    // turn; it is no loop. A loop end alone still ends playback there.
    plan.loopStart = request.loopStart;
    plan.loopEnd = request.loopEnd;
    if (plan.loopStart && plan.loopEnd && !(*plan.loopStart < *plan.loopEnd)) {
        plan.loopStart.reset();
        plan.loopEnd.reset();
    }
    plan.endTick =
        playbackEndTick(score.endTick, song.ticksPerBar(), plan.loopEnd, request.untilStopped);
    plan.startTick = std::max<int64_t>(request.fromTick, 0);
    if (plan.startTick >= plan.endTick)
        plan.startTick = plan.loopStart ? std::max<int64_t>(*plan.loopStart, 0) : 0;

    plan.tempo = score.tempo;
    if (!song.timeSignatures.isEmpty())
        plan.beatsPerBar = song.timeSignatures.first().numerator;
    for (qsizetype i = 0; i < song.tracks.size(); ++i)
        plan.slotForTrack.insert(song.tracks[i].id,
                                 static_cast<int>(std::min<qsizetype>(i, kMaxSlot)));

    // A note that began before the start is not heard, nor its note-off.
    // The tempo map's seconds never fall as ticks rise, so every note from
    // the start tick on sounds at or after the start.
    const double startSeconds = plan.tempo.seconds(plan.startTick);
    plan.events.reserve(score.events.size());
    for (const PlaybackScore::Entry &entry : score.events) {
        if (entry.noteTick < plan.startTick)
            continue;
        AudioEvent event = entry.event;
        event.time -= startSeconds;
        plan.events.push_back(event);
    }
    return plan;
}

} // namespace orvel
