#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

#include <cstdint>

namespace orvel {

// One pair of the note-number mapping between NEUTRINO's log and the song.
struct NoteNumberMapping
{
    int64_t neutrino = 0;
    int64_t orvel = 0;
    friend bool operator==(const NoteNumberMapping &, const NoteNumberMapping &) = default;
};

// What the analysis of a failed run's log blames: the notes it points at and
// how NEUTRINO's note numbers map onto the song's.
struct SynthesisLogAnalysis
{
    QSet<QUuid> noteIDs;
    QList<NoteNumberMapping> mapping;
};

} // namespace orvel
