#pragma once

#include "synthesis/audio_export_error.h"
#include "synthesis/audio_exporter.h"

#include <QString>

#include <optional>

namespace orvel {

// Streams a take, 4,096 frames at a time, into M4A (AAC), AIFF or FLAC with
// the format's settings: stereo at the format's rate (libswresample), AAC
// through FFmpeg, PCM through libsndfile with out-of-range samples clipped.
class AudioFormatConverter {
  public:
    static constexpr int kBlockFrames = 4096;

    // Writes `destination` (created or truncated); none on success.
    static std::optional<AudioExportError>
    convert(const QString &source, const QString &destination, AudioExporter::Format format);
};

} // namespace orvel
