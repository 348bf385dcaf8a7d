#pragma once

#include "audio/wav_player.h"

#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sf_private_tag;

namespace orvel {

class AudioEngine;
class StereoResampler;
class WAVStreamSource;

// The take player on libsndfile. load() opens and checks the file and
// nothing more; a reader thread of the player's own streams its frames into
// a lock-free ring buffer, as stereo at the output's rate (resampled when
// the rates differ), and the output's render thread plays them from there.
// The position is the frames played; the meters are the peak and RMS level
// of each channel over the frames played since the last step, floored at
// -160 dB (a channel past the second, which the stereo output does not
// play, reads -160). A step runs every 1/30 s while playing.
class SndfileWAVPlayer final : public WAVPlayer {
    Q_OBJECT

  public:
    struct Options {
        std::shared_ptr<AudioEngine> engine;
    };

    static constexpr int kStepMilliseconds = 33;

    // Whether load() takes a file of this rate and channel count: one the
    // player can resample to an output's rate (libswresample takes about
    // 1 Hz to 100 MHz and up to 64 channels), judged at 48 kHz.
    static bool acceptsFormat(int sampleRate, int channels);

    explicit SndfileWAVPlayer(Options options, QObject *parent = nullptr);
    ~SndfileWAVPlayer() override;

    bool load(const QString &path) override;
    void unload() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;

    // One display step: position, meters, and the end of the take reached by
    // itself. The step timer calls it while playing.
    void step();

    // Channels of the loaded take; 1 when nothing is loaded.
    int channelCount() const;
    // Seconds of the take the reader has read ahead of the position.
    double bufferedSeconds() const;

  protected:
    void meteringChanged() override;

  private:
    static constexpr int kReferenceOutputRate = 48000;

    void readerLoop();
    bool fillOnce();
    // Reader thread: the block just read, its broken samples read as 0.
    void silenceBroken(int64_t frames);
    void reportBroken();
    void closeFile();
    // Main thread: the stream starts again at `seconds` (the render thread
    // must have let go of the source).
    void restartAt(double seconds);
    void holdStill();
    double position() const;
    void updateMeters();

    std::shared_ptr<AudioEngine> m_engine;
    std::unique_ptr<WAVStreamSource> m_source;
    QTimer m_stepTimer;
    double m_origin = 0.0; // seconds at the last restart
    int m_channels = 0;
    double m_fileRate = 0.0;

    // Shared with the reader thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    sf_private_tag *m_file = nullptr;
    bool m_readerDone = false;
    double m_outputRate = 0.0;
    std::unique_ptr<StereoResampler> m_resampler;
    std::vector<float> m_readBuffer;
    std::vector<float> m_stereoBuffer;
    // Broken samples read as silence: the file's frame the reader reads
    // next, the furthest frame read so far, how many it found, and whether
    // the count was logged for this file.
    QString m_path;
    int64_t m_nextFrame = 0;
    int64_t m_frontier = 0;
    int64_t m_broken = 0;
    bool m_brokenReported = false;
    std::thread m_reader;
};

} // namespace orvel
