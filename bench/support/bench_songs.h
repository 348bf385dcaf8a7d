#pragma once

// Songs the benchmarks share, so that figures of different areas speak of
// the same song.

#include "model/music_document.h"

namespace orvel::bench {

// A song of `trackCount` tracks and `noteCount` notes in all, with varied
// lyrics, lengths and rests so that most score checks have work to do:
// readable kana, small kana, long vowels, marks, Latin, kanji, empty lyrics,
// silent notes, short gaps and a chord every 50 notes. Odd tracks carry a
// voice. One tempo change at tick 960,000.
MusicDocument variedSong(int noteCount, int trackCount = 16);

// A plain song: `noteCount` notes spread over `trackCount` tracks, 240 ticks
// each, back to back, with kana lyrics and a voice on every track.
MusicDocument plainSong(int noteCount, int trackCount = 16);

// Adds `count` tempo changes spread evenly over the song's length (the first
// at tick 0 stays), alternating between 90 and 150 bpm.
void addTempoChanges(MusicDocument &song, int count);

} // namespace orvel::bench
