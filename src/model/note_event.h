#pragma once

#include "base/record_id.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// One note of a track. A plain value: every field may be assigned directly,
// so code that reads notes does not rely on the ranges the constructor sets.
struct NoteEvent {
    QUuid id = RecordID::make();
    int64_t tick = 0;     // start
    int64_t duration = 1; // length in ticks
    int64_t pitch = 60;   // MIDI note number, 60 = C4
    int64_t velocity = 100;
    QString lyric;
    bool slurToNext = false;
    bool hasBreathAfter = false;
    // The phonemes the imported file gave for the note; absent and empty differ.
    std::optional<QString> sourcePhonemes;

    NoteEvent() = default;
    // A fresh random id; tick clamped to 0...tickCeiling, duration to
    // 1...tickCeiling, pitch to 0...127; everything else stored unchanged
    // (velocity has no range).
    NoteEvent(int64_t tick, int64_t duration, int64_t pitch, int64_t velocity = 100,
              QString lyric = {}, bool slurToNext = false, bool hasBreathAfter = false,
              std::optional<QString> sourcePhonemes = std::nullopt);
    // The same with the id given: no random id is drawn only to be replaced.
    NoteEvent(const QUuid &id, int64_t tick, int64_t duration, int64_t pitch,
              int64_t velocity = 100, QString lyric = {}, bool slurToNext = false,
              bool hasBreathAfter = false, std::optional<QString> sourcePhonemes = std::nullopt);

    // tick + duration. On 64-bit overflow: tickCeiling for a positive duration,
    // else 0. A sum above tickCeiling that does not overflow is kept.
    int64_t endTick() const;

    // "C4" for 60, "C-1" for 0, "G9" for 127 (pitch class, then octave).
    QString pitchName() const;

    // The lyric is the source file's phoneme text rather than kana.
    bool lyricIsSourcePhonemes() const;

    // All nine fields, id included.
    friend bool operator==(const NoteEvent &, const NoteEvent &) = default;
};

} // namespace orvel

// Every member moves by a plain memory move, so a growing list of notes is
// moved with its bytes instead of note by note.
Q_DECLARE_TYPEINFO(orvel::NoteEvent, Q_RELOCATABLE_TYPE);
