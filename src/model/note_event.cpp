/*
 * Builds notes with their ranges enforced and derives an end tick and a pitch name from them. Only
 * the constructors clamp; since the fields can be assigned afterwards, endTick() and pitchName()
 * also cope with values outside those ranges.
 */
#include "model/note_event.h"

#include "base/checked_arithmetic.h"
#include "base/record_id.h"
#include "model/ticks.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace orvel {

NoteEvent::NoteEvent(int64_t tick, int64_t duration, int64_t pitch, int64_t velocity, QString lyric,
                     bool slurToNext, bool hasBreathAfter, std::optional<QString> sourcePhonemes)
    : NoteEvent(RecordID::make(), tick, duration, pitch, velocity, std::move(lyric), slurToNext,
                hasBreathAfter, std::move(sourcePhonemes))
{
}

// A tick of -5 becomes 0, a duration of 0 becomes 1 and a pitch of 130 becomes 127, with no error
// reported.
NoteEvent::NoteEvent(const QUuid &id, int64_t tick, int64_t duration, int64_t pitch,
                     int64_t velocity, QString lyric, bool slurToNext, bool hasBreathAfter,
                     std::optional<QString> sourcePhonemes)
    : id(id), tick(std::clamp<int64_t>(tick, 0, tickCeiling)),
      duration(std::clamp<int64_t>(duration, 1, tickCeiling)),
      pitch(std::clamp<int64_t>(pitch, 0, 127)), velocity(velocity), lyric(std::move(lyric)),
      slurToNext(slurToNext), hasBreathAfter(hasBreathAfter),
      sourcePhonemes(std::move(sourcePhonemes))
{
}

int64_t NoteEvent::endTick() const
{
    if (const auto end = checkedAdd(tick, duration))
        return *end;
    // The sum overflows upwards only when duration is positive, and downwards only when both
    // values are negative, so the sign of duration tells which way it went.
    return duration > 0 ? tickCeiling : 0;
}

namespace {

QString spelledPitchName(int64_t pitch)
{
    static const char *const names[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
    // Floor division keeps a negative pitch (assigned directly) well-defined.
    return QLatin1StringView(names[floorMod(pitch, 12)]) + QString::number(floorDiv(pitch, 12) - 1);
}

} // namespace

QString NoteEvent::pitchName() const
{
    // The names of the MIDI range are spelled once and shared: issue texts
    // and lists ask for them by the thousand.
    static const QList<QString> midiRange = [] {
        QList<QString> names;
        for (int64_t p = 0; p < 128; ++p)
            names.append(spelledPitchName(p));
        return names;
    }();
    if (pitch >= 0 && pitch < midiRange.size())
        return midiRange[static_cast<qsizetype>(pitch)];
    return spelledPitchName(pitch);
}

bool NoteEvent::lyricIsSourcePhonemes() const
{
    // An empty phoneme text never counts, even when the lyric is empty too.
    return sourcePhonemes && !sourcePhonemes->isEmpty() && *sourcePhonemes == lyric;
}

} // namespace orvel
