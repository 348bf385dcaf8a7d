#pragma once
// Opening up or closing a stretch of time in the whole song at once: the
// notes of every track, the tempo, time-signature and key-signature events
// and the import notices move together, so that what follows the stretch
// keeps its place relative to the rest. The time ruler's edits and the
// insert-time fix both go through here, so the two can never disagree.
#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

class TimeEdit {
  public:
    enum class Kind { insert, remove };

    // `length` ticks of empty time at `at`; none for a length below 1. A
    // negative `at` counts as 0 (the song holds no earlier tick).
    static std::optional<TimeEdit> insertion(int64_t at, int64_t length);
    // The ticks from `at` up to, not including, at + length; none for a
    // length below 1 or a negative `at`.
    static std::optional<TimeEdit> deletion(int64_t at, int64_t length);

    Kind kind() const { return m_kind; }
    int64_t at() const { return m_at; }
    int64_t length() const { return m_length; }
    // First tick after the stretch (saturating).
    int64_t end() const;

    // Inserting: notes starting at or after `at` move later (a note sounding
    // across `at` is not lengthened); events after tick 0 at or after `at`
    // move, so the song's opening tempo, metre and key stay at its start.
    // Deleting: notes starting inside the stretch go, a note sounding into it
    // is cut at `at` (at least 1 tick long), later notes and events move
    // earlier; events inside go, events at tick 0 stay, and a list left
    // without an event at tick 0 gets 120 BPM, 4/4 or no accidentals there.
    // Every moved tick stays within 0...tickCeiling. List orders are kept.
    void apply(MusicDocument &song) const;

    // Where a position that is not part of the song (a loop bound) lands:
    // moved like a note start, and one inside a deleted stretch moves to `at`.
    int64_t movedPosition(int64_t tick) const;

  private:
    TimeEdit(Kind kind, int64_t at, int64_t length) : m_kind(kind), m_at(at), m_length(length) {}

    void insertInto(MusicDocument &song) const;
    void deleteFrom(MusicDocument &song) const;

    Kind m_kind;
    int64_t m_at;
    int64_t m_length;
};

} // namespace orvel
