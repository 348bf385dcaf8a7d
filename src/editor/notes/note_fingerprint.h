#pragma once

#include "model/note_event.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace orvel {

// What NEUTRINO was given of one note: enough to tell later whether the
// pitch curve, timing and audio of the last synthesis still belong to it.
struct NoteFingerprint
{
    QUuid id;
    int64_t tick = 0;
    int64_t duration = 0;
    int64_t pitch = 0;
    QString lyric;

    static NoteFingerprint of(const NoteEvent &note)
    {
        return {note.id, note.tick, note.duration, note.pitch, note.lyric};
    }

    // The note still sounds as it was synthesised (same place, length, pitch, lyric).
    bool matches(const NoteEvent &note) const
    {
        return tick == note.tick && duration == note.duration && pitch == note.pitch
               && lyric == note.lyric;
    }

    friend bool operator==(const NoteFingerprint &, const NoteFingerprint &) = default;
};

inline size_t qHash(const NoteFingerprint &f, size_t seed = 0)
{
    return qHashMulti(seed, f.id, f.tick, f.duration, f.pitch, f.lyric);
}

} // namespace orvel
