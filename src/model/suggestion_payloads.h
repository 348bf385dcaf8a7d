#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace orvel {

// The records a fix carries as its payload. Plain values, compared and
// hashed field by field.

// A new lyric for one note.
struct NoteLyricEdit
{
    QUuid id;
    QString lyric;

    friend bool operator==(const NoteLyricEdit &, const NoteLyricEdit &) = default;
};

// A new start and length for one note.
struct NoteTimingEdit
{
    QUuid id;
    int64_t tick = 0;
    int64_t duration = 0;

    friend bool operator==(const NoteTimingEdit &, const NoteTimingEdit &) = default;
};

// A note to create; the applier gives it a fresh identifier and velocity 100.
struct NoteSpec
{
    int64_t tick = 0;
    int64_t duration = 0;
    int64_t pitch = 0;
    QString lyric;

    friend bool operator==(const NoteSpec &, const NoteSpec &) = default;
};

// A tempo in quarter notes per minute at a tick. Equality is that of the
// floating-point bpm, so a NaN never equals itself.
struct TempoPoint
{
    int64_t tick = 0;
    double bpm = 0.0;

    friend bool operator==(const TempoPoint &, const TempoPoint &) = default;
};

size_t qHash(const NoteLyricEdit &edit, size_t seed = 0) noexcept;
size_t qHash(const NoteTimingEdit &edit, size_t seed = 0) noexcept;
size_t qHash(const NoteSpec &spec, size_t seed = 0) noexcept;
// -0.0 and 0.0 hash alike, as they compare equal.
size_t qHash(const TempoPoint &point, size_t seed = 0) noexcept;

} // namespace orvel
