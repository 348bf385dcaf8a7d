#include "audio/audio_file_duration.h"

#include <QFile>

#include <sndfile.h>

namespace orvel {

std::optional<double> audioFileDurationSeconds(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    sf_close(file);
    if (info.samplerate <= 0)
        return std::nullopt;
    const double seconds = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
    if (!(seconds > 0.0))
        return std::nullopt;
    return seconds;
}

} // namespace orvel
