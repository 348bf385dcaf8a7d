/*
 * Derives a track's playback gain and pan; an inaudible track loses only its gain.
 */
#include "audio/track_mix.h"

#include "model/mix_levels.h"
#include "model/music_document.h"

namespace orvel {

TrackMix TrackMix::of(const MusicTrack &track, const MusicDocument &song)
{
    return {song.isTrackAudible(track) ? MixLevels::trackVolume(track.volume) : 0.0f,
            MixLevels::pan(track.pan)};
}

} // namespace orvel
