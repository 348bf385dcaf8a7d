#pragma once

#include "audio/audio_output.h"

#include <atomic>
#include <memory>

class RtAudio;

namespace orvel {

// The sound device through RtAudio: stereo 32-bit float on the default
// output device of the default API at 48 kHz (or the device's own rate when
// it refuses 48 kHz), blocks of at most 256 frames, RtAudio's console
// warnings off. When the default API cannot open a stream, each other
// compiled API is tried once. A stream that fails while running reads as not
// running, so the engine falls back to the null output at its next call.
class RtAudioOutput final : public AudioOutput {
  public:
    static constexpr unsigned kPreferredSampleRate = 48000;
    static constexpr unsigned kBlockFrames = 256;

    RtAudioOutput();
    ~RtAudioOutput() override;

    bool open(QString *reason) override;
    bool start(AudioGraph &graph, QString *reason) override;
    void close() override;
    bool isRunning() const override;
    double sampleRate() const override { return m_sampleRate; }

  private:
    bool openWith(std::unique_ptr<RtAudio> audio, QString *reason);
    static int callback(void *output, void *input, unsigned frames, double streamTime,
                        unsigned status, void *user);

    std::unique_ptr<RtAudio> m_audio;
    std::atomic<AudioGraph *> m_graph{nullptr};
    std::atomic<bool> m_failed{false};
    double m_sampleRate = kPreferredSampleRate;
};

} // namespace orvel
