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
// running and reports its failure, so the engine falls back to the null
// output. A stream whose sound server went away fails too: RtAudio keeps
// calling for blocks as fast as the machine runs (each write fails at once)
// and only warns, so a stream that takes sound faster than real time, beyond
// what a device's buffer holds, counts as lost; from then on it leaves the
// graph's clock where it stopped.
class RtAudioOutput final : public AudioOutput {
  public:
    static constexpr unsigned kPreferredSampleRate = 48000;
    static constexpr unsigned kBlockFrames = 256;
    // How far ahead of real time a working stream may take sound: four
    // times what a PulseAudio client buffers by default (250 ms), far more
    // than an ALSA device's periods.
    static constexpr double kMostAheadSeconds = 1.0;
    // A device's clock may run this much faster than the machine's.
    static constexpr double kClockTolerance = 1.01;

    RtAudioOutput();
    ~RtAudioOutput() override;

    bool open(QString *reason) override;
    bool start(AudioGraph &graph, QString *reason) override;
    void close() override;
    bool isRunning() const override;
    double sampleRate() const override { return m_sampleRate; }

    // Any thread: the stream stopped working; reported once per start.
    void streamFailed();

  private:
    bool openWith(std::unique_ptr<RtAudio> audio, QString *reason);
    static int callback(void *output, void *input, unsigned frames, double streamTime,
                        unsigned status, void *user);
    // Render thread: whether the stream, asked for `frames` more, has taken
    // sound faster than real time beyond a device's buffer.
    bool outrunsRealTime(unsigned frames);

    std::unique_ptr<RtAudio> m_audio;
    std::atomic<AudioGraph *> m_graph{nullptr};
    std::atomic<bool> m_failed{false};
    double m_sampleRate = kPreferredSampleRate;
    // Render thread only (reset by start() before the stream runs): how
    // far ahead of real time the stream has taken sound, and when it last
    // asked.
    double m_secondsAhead = 0.0;
    double m_lastPull = -1.0;
};

} // namespace orvel
