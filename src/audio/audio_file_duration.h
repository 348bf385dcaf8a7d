#pragma once

#include <QString>

#include <optional>

namespace orvel {

// Length in seconds of an audio file (frames / sample rate); none when the
// file cannot be opened as audio, or its rate or length is not above 0.
std::optional<double> audioFileDurationSeconds(const QString &path);

} // namespace orvel
