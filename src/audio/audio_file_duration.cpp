/*
 * Divides the frame count by the sample rate that opening the file reports, without reading
 * samples: 96000 frames at 48000 Hz give 2.0 seconds.
 */
#include "audio/audio_file_duration.h"

#include "audio/audio_file_opener.h"

namespace orvel {

std::optional<double> audioFileDurationSeconds(const QString &path)
{
    SF_INFO info{};
    if (!AudioFileOpener::open(path, info, u"AudioFileDuration"))
        return std::nullopt;
    if (info.samplerate <= 0)
        return std::nullopt;
    const double seconds = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
    if (!(seconds > 0.0))
        return std::nullopt;
    return seconds;
}

} // namespace orvel
