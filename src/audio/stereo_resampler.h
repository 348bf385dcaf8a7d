#pragma once

#include <QString>

#include <memory>
#include <vector>

struct SwrContext;

namespace orvel {

// Turns interleaved 32-bit float frames of any channel count and rate into
// interleaved float stereo at another rate (libswresample). A mono take
// reaches both sides at its own level; of more channels the first goes left
// and the second right, as the mixer takes them.
class StereoResampler {
  public:
    // None, with FFmpeg's reason in `error`, when libswresample refuses.
    static std::unique_ptr<StereoResampler> create(int inputRate, int inputChannels, int outputRate,
                                                   QString *error);
    ~StereoResampler();
    StereoResampler(const StereoResampler &) = delete;
    StereoResampler &operator=(const StereoResampler &) = delete;

    // Converts `frames` frames; nullptr with 0 frames drains what the filter
    // still holds. The result is in output() (stereo frames: outputFrames())
    // until the next call. False, with FFmpeg's reason, on failure.
    bool convert(const float *input, int frames, QString *error);
    const float *output() const { return m_output.data(); }
    int outputFrames() const { return m_outputFrames; }

  private:
    explicit StereoResampler(SwrContext *context) : m_context(context) {}

    SwrContext *m_context;
    std::vector<float> m_output;
    int m_outputFrames = 0;
};

// FFmpeg's text for one of its error codes.
QString ffmpegErrorText(int code);

} // namespace orvel
