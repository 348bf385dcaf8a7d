#pragma once
// Lining up NEUTRINO's output with the score: the song's first note, whose
// tick decides the lead-in (validation/sung_lead_in.h), and the phoneme
// boundaries the canvas finds and drags. Pure functions.
#include "model/music_document.h"
#include "model/phoneme.h"
#include "validation/sung_lead_in.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// Phoneme times are counted in units of 100 ns.
inline constexpr double phonemeUnitsPerSecond = 10'000'000.0;

// Silence, pause, breath and glottal stop: not sung, so not a note's start.
bool isPausePhoneme(const QString &symbol);

// The smallest note tick of the song; none without notes.
std::optional<int64_t> firstNoteTick(const MusicDocument &document);

// The log line when the lead-in the phonemes show differs from the one the
// score predicts by more than 0.2 s; none when it does not, when every row is
// a pause, or when there is no first note tick.
std::optional<QString> leadInMismatchMessage(const QList<Phoneme> &phonemes,
                                             std::optional<int64_t> firstNoteTick,
                                             double displayOffsetSec,
                                             const std::function<double(int64_t)> &secondsAtTick);

// The phoneme whose start boundary lies nearest to canvas x (never row 0),
// when strictly closer than the tolerance; lower index on a tie.
std::optional<qsizetype> phonemeBoundaryNear(const QList<Phoneme> &phonemes, double x,
                                             double tolerance, double displayOffsetSec,
                                             double pixelsPerTick,
                                             const std::function<int64_t(double)> &tickAtSeconds);

// The rows with the start of row `index` (and the end of the row before it)
// moved to `seconds`, kept one unit inside its neighbours; none when nothing
// can move (no such row, no room, or a time that is not finite or too large).
std::optional<QList<Phoneme>> movedPhonemeBoundary(const QList<Phoneme> &phonemes,
                                                   qsizetype index, double seconds);

} // namespace orvel
