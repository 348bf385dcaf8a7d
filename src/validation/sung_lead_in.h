#pragma once
// The rest NEUTRINO sings before a score: a score that starts with a note
// gets a bar of rest in front, one that starts with a rest gets none. Every
// place that lines NEUTRINO's audio up with the song counts it by this one
// rule. Pure functions.
#include "model/music_document.h"
#include "model/tempo_event.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace orvel {

// Seconds of rest NEUTRINO sings before the score: one bar of the first time
// signature at the first tempo, but only when the first note starts at tick 0
// (the exported score then gets a bar of rest in front). 0 otherwise, and when
// ppq or the tempo is not positive.
double leadInSeconds(const MusicDocument &document, std::optional<int64_t> firstNoteTick,
                     const QList<TempoEvent> &sortedTempoMap);

// The lead-in of one track sung on its own: its score starts where its own
// earliest note does. 0 for a track without notes or an index outside the song.
double trackLeadInSeconds(const MusicDocument &document, qsizetype trackIndex);

} // namespace orvel
