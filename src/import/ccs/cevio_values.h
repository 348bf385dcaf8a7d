#pragma once
// How both CeVIO-family importers (.ccs/.ccst and .tssln) read the values
// their formats share: clocks, pitches, tempos and phonemes.

#include "model/note_event.h"
#include "model/ticks.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvel {

struct CeVIOFindings;
struct ImportFindings;

// Both formats count 960 clocks per quarter note; songs are made at 480.
inline constexpr int64_t cevioClocksPerTick = 2;

// A source clock as a song tick: halved (fraction toward zero) and held to
// 0...tickCeiling, so a clock of any size lands inside the song.
int64_t cevioClockTicks(int64_t clock);

// A note pitch from its step within the octave and its octave (octave 4,
// step 0 is 60; a missing step is 0, a missing octave is 4).
struct CeVIOPitch {
    int64_t pitch = 60;   // 0...127
    bool guessed = false; // a value was missing, or the pitch had to be limited
};
CeVIOPitch cevioPitch(std::optional<int64_t> step, std::optional<int64_t> octave);

// The tempo used for a source value: 120 when it is not finite or not above
// 0, else the value held to 1...1000.
double cevioBPM(double value);

// A note's source phoneme text (trimmed, commas or spaces between phonemes):
// an empty lyric is filled with the kana they spell; a lyric that the
// phonemes do not spell (in hiragana or katakana) is kept and the phonemes
// are recorded.
void applyCeVIOPhonemes(NoteEvent &note, const QString &phonemes, ImportFindings &findings,
                        CeVIOFindings &cevio);

// Events sorted by tick with only the last of those on one tick kept: the
// event written later in the source is the one that holds from that tick.
template <typename Event> QList<Event> lastEventPerTick(const QList<Event> &sorted)
{
    QList<Event> kept;
    kept.reserve(sorted.size());
    for (const Event &event : sorted) {
        if (!kept.isEmpty() && kept.back().tick == event.tick)
            kept.back() = event;
        else
            kept.append(event);
    }
    return kept;
}

} // namespace orvel
