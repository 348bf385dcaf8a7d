#pragma once

#include "audio/audio_event.h"
#include "audio/playback_tempo_map.h"
#include "model/note_list.h"
#include "model/tempo_event.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

namespace orvel {

struct MusicDocument;

// Every note of a song as the events score playback sends, timed from the
// song's time origin and put in playing order once, so that a start of
// playback anywhere only takes the events from its start on
// (PlaybackPlan::cut). Built from a copy of the song, on any thread; it
// keeps each track's notes by the storage they share with the song, which
// tells, without comparing a note, whether it is still the song's score
// and which tracks a later score can take over as they are.
struct PlaybackScore {
    // One event, its time from the song's time origin, with the tick of
    // the note it belongs to: a playback from a tick leaves out the notes
    // that began before it, their note-offs too.
    struct Entry {
        AudioEvent event;
        int64_t noteTick = 0;
    };

    struct Track {
        NoteList notes;
        // The track's events in ascending time; equal times keep the order
        // of the notes, each note-on before its own note-off.
        std::shared_ptr<const std::vector<Entry>> entries;
        // The latest note end of the track, 0 for none.
        int64_t endTick = 0;
    };

    QList<TempoEvent> tempoEvents;
    int64_t ppq = 480;
    PlaybackTempoMap tempo;
    // The song's tracks in order; a track plays on slot min(index, 63).
    std::vector<Track> tracks;
    // Every track's events in the order PlaybackPlan::sortEvents gives the
    // events of a playback from the start.
    std::vector<Entry> events;
    // The latest note end of the song, as MusicDocument::endTick.
    int64_t endTick = 0;

    // `reuse`, when given, lends every track whose notes, slot and tempo
    // are still those of the song: only the other tracks are timed and
    // sorted again.
    static PlaybackScore build(const MusicDocument &song, const PlaybackScore *reuse = nullptr);

    // Whether this is the score of `song` as it is: the same tempo events,
    // resolution and track notes (by their shared storage).
    bool isOf(const MusicDocument &song) const;
};

} // namespace orvel
