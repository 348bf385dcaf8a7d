#pragma once

namespace orvel {

struct MusicDocument;
struct MusicTrack;

// A track's level and pan as score playback plays it: the track gain rule
// mixdowns use as well. Silent when the song's mute and solo say it is not
// audible; otherwise its volume held to 0...1.5 (linear, so 1.5 is about
// +3.52 dB); pan held to -1...1, kept also for a silent track.
struct TrackMix {
    float gain = 1.0f;
    float pan = 0.0f;
    friend bool operator==(const TrackMix &, const TrackMix &) = default;

    static TrackMix of(const MusicTrack &track, const MusicDocument &song);
};

} // namespace orvel
