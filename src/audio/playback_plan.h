#pragma once

#include "audio/audio_event.h"
#include "audio/playback_tempo_map.h"

#include <QHash>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvel {

struct MusicDocument;
struct PlaybackScore;

// What one start of score playback plays, handed to the render thread
// whole: the tempo map, where playback starts and ends, which slot each
// track plays on, and the sorted note events. Pure: the same song and
// request give the same plan. The events come from the song's score
// (PlaybackScore), which the player builds ahead off the window's thread,
// so that the play key only cuts it at the start.
struct PlaybackPlan {
    struct Request {
        int64_t fromTick = 0;
        std::optional<int64_t> loopStart;
        std::optional<int64_t> loopEnd;
        bool untilStopped = false;
    };

    static constexpr int kMaxSlot = 63;
    // Two events closer than this count as simultaneous: a note-on goes first.
    static constexpr double kSimultaneous = 0.000001;
    static constexpr double kGateFraction = 0.92;
    static constexpr double kShortestNote = 0.05;

    PlaybackTempoMap tempo;
    int64_t startTick = 0;
    int64_t endTick = 0;
    // Both set only for a loop whose start lies below its end.
    std::optional<int64_t> loopStart;
    std::optional<int64_t> loopEnd;
    // The numerator of the first entry of the song's signature list, or 4.
    int64_t beatsPerBar = 4;
    QHash<QUuid, int> slotForTrack;
    std::vector<AudioEvent> events;

    static PlaybackPlan build(const MusicDocument &song, const Request &request);
    // The same from the song's score; `score` must be of `song` (isOf).
    static PlaybackPlan cut(const PlaybackScore &score, const MusicDocument &song,
                            const Request &request);

    // The loop end when one is given; else the largest tick with
    // `untilStopped`; else 8 bars after the last note end, at least 16 bars.
    static int64_t playbackEndTick(const MusicDocument &song, std::optional<int64_t> loopEnd,
                                   bool untilStopped);
    // The same for a song whose latest note ends at `songEndTick`.
    static int64_t playbackEndTick(int64_t songEndTick, int64_t ticksPerBar,
                                   std::optional<int64_t> loopEnd, bool untilStopped);
    // Ascending time; simultaneous note-ons before note-offs; otherwise the
    // order of building.
    static void sortEvents(std::vector<AudioEvent> &events);
};

} // namespace orvel
