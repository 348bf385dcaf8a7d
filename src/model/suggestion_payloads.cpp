/*
 * Hashes each payload record by feeding every field its equality compares into qHashMulti, so
 * records that compare equal get the same hash under the same seed.
 */
#include "model/suggestion_payloads.h"

namespace orvel {

size_t qHash(const NoteLyricEdit &edit, size_t seed) noexcept
{
    return qHashMulti(seed, edit.id, edit.lyric);
}

size_t qHash(const NoteTimingEdit &edit, size_t seed) noexcept
{
    return qHashMulti(seed, edit.id, edit.tick, edit.duration);
}

size_t qHash(const NoteSpec &spec, size_t seed) noexcept
{
    return qHashMulti(seed, spec.tick, spec.duration, spec.pitch, spec.lyric);
}

size_t qHash(const TempoPoint &point, size_t seed) noexcept
{
    const double bpm = point.bpm == 0.0 ? 0.0 : point.bpm;
    return qHashMulti(seed, point.tick, bpm);
}

} // namespace orvel
