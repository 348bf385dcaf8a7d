#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace orvel {

// A sample that is not a number, is infinite or lies beyond any sound (a
// damaged take, a singer's fault) is broken, and is read as silence
// wherever a take is read. Left in, one such sample makes a mix's peak
// absurd and its scale next to 0, silencing every track with it, and it
// reaches the speaker and the exported file as noise.
//
// A float take may carry headroom over full scale (a take before its
// limiter, a mix of loud tracks), so the bound is not 1.0 but a magnitude
// of 64, +36 dB: no voice or mix comes near it, and the damage seen in
// takes (1e6, 1e30) lies far beyond it. A sample of magnitude 64 itself is
// sound.
inline constexpr float kLoudestSoundSample = 64.0f;

// Sets every broken sample of the block to 0 and answers how many it set.
int64_t silenceBrokenSamples(float *samples, size_t count);

// The one log line of a file in which `count` broken samples were read as 0
// (nothing when there were none).
void logBrokenSamples(QStringView component, const QString &path, int64_t count);

} // namespace orvel
