#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace orvel {

// A sample that is not a number or is infinite (a damaged take, a singer's
// fault) is read as silence wherever a take is read. Left in, one such
// sample makes a mix's peak infinite and its scale 0, silencing every track
// with it, and it reaches the speaker and the exported file as noise.
//
// Sets every non-finite sample of the block to 0 and answers how many it set.
int64_t silenceNonFiniteSamples(float *samples, size_t count);

// The one log line of a file in which `count` samples were read as 0
// (nothing when there were none).
void logNonFiniteSamples(QStringView component, const QString &path, int64_t count);

} // namespace orvel
