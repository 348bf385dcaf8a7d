#include "quiet_wav_player.h"

#include "audio/waveform_data.h"

#include <algorithm>

namespace orvel::screenshots {

bool QuietWAVPlayer::load(const QString &path)
{
    const WaveformData::Shared wave = WaveformData::analyze(path, 512);
    if (!wave || wave->sampleRate() <= 0)
        return false;
    setFilePath(path);
    setDuration(double(wave->totalFrames()) / wave->sampleRate());
    return true;
}

void QuietWAVPlayer::unload()
{
    stop();
    setFilePath(std::nullopt);
    setDuration(0);
}

void QuietWAVPlayer::play()
{
    setPlaying(true);
}

void QuietWAVPlayer::pause()
{
    setPlaying(false);
}

void QuietWAVPlayer::stop()
{
    setPlaying(false);
    setCurrentTime(0);
}

void QuietWAVPlayer::seek(double seconds)
{
    setCurrentTime(std::clamp(seconds, 0.0, duration()));
}

} // namespace orvel::screenshots
