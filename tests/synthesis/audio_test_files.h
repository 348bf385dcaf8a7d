#pragma once
// Small audio files made in a test, and files read back whole: through
// libsndfile for WAV/AIFF/FLAC, through FFmpeg for anything it decodes (M4A).
#include <QString>

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvel::test {

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    int64_t frames = 0;
    int format = 0;             // libsndfile's format word (0 when FFmpeg decoded it)
    std::vector<float> samples; // interleaved

    float sample(int64_t frame, int channel) const { return samples[frame * channels + channel]; }
    float peak() const;
    float channelPeak(int channel) const;
};

// Writes interleaved samples; `format` is libsndfile's (WAV 16-bit by default).
bool writeAudio(const QString &path, int sampleRate, int channels,
                const std::vector<float> &samples, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16);

// `frames` frames of a sine at `hz` with the given peak, one channel.
std::vector<float> sine(int64_t frames, int sampleRate, double hz, float peak);

// Interleaves channels of equal length.
std::vector<float> interleave(const std::vector<std::vector<float>> &channels);

std::optional<DecodedAudio> readWithSndfile(const QString &path);
std::optional<DecodedAudio> decodeWithFFmpeg(const QString &path);

} // namespace orvel::test
