#pragma once

#include "model/note_event.h"

#include <QList>
#include <QMap>

#include <cstdint>

namespace orvel {

// Ranks groups of notes (the note tracks of a file, or the channels of one
// track) by how well their note starts line up with the lyric ticks: which
// track gets the lyrics of a note-less track, which channel sings.
class MIDILyricTimingRanking {
  public:
    // One row of the ranking.
    struct Score {
        int64_t ch = 0;      // the group's key: a channel or a track position
        int64_t hits = 0;    // distinct lyric ticks with a start within the tolerance
        int64_t matched = 0; // distinct starts with a lyric tick within the tolerance
        int64_t onsets = 0;  // distinct starts
        int64_t mono = 0;    // matched starts where exactly one note of the group starts
        friend bool operator==(const Score &, const Score &) = default;
    };

    struct Choice {
        enum class Kind { key, none, tie };
        Kind kind = Kind::none;
        int64_t key = 0; // for Kind::key
        friend bool operator==(const Choice &, const Choice &) = default;
    };

    struct Result {
        Choice choice;
        QList<int64_t> ranking; // every group's key, best first; empty for none
    };

    MIDILyricTimingRanking() = delete;

    // With `widen`, a group that hits nothing within a thirty-second note is
    // given a sixteenth, an eighth and a quarter note in turn.
    static Result rankGroupsByLyricTiming(const QMap<int64_t, QList<NoteEvent>> &groups,
                                          const QList<int64_t> &lyricTicks, int64_t ppq,
                                          bool widen);

    // The channels of one track as groups, the drum channel left out.
    static Result rankChannelsByLyricTiming(const QList<NoteEvent> &notes,
                                            const QList<int> &channels,
                                            const QList<int64_t> &lyricTicks, int64_t ppq,
                                            bool widen);

    // The tolerances tried in turn.
    static QList<int64_t> tolerances(int64_t ppq, bool widen);

    // Row a ranks before row b.
    static bool ranksBefore(const Score &a, const Score &b);
};

} // namespace orvel
