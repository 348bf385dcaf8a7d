// The take player's scrub bar during playback of a 10-minute take: one
// repaint after the play position moved (the bars are drawn once per
// waveform and size; the repaint moves only the tint and the playhead).
#include "audio/wav_player.h"
#include "audio/waveform_data.h"
#include "support/bench_targets.h"
#include "synthesis/ui/wav_scrub_bar.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

ORVEL_BENCH_TARGET(scrubRepaint, "BM_ScrubBarPlaybackRepaint", orvel::bench::atMost(1));

namespace orvel {
namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 600;

// A player without sound: its transport methods do nothing, and the using declarations let the
// benchmark set the duration and move the position itself.
class PlayingPlayer : public WAVPlayer {
  public:
    using WAVPlayer::setCurrentTime;
    using WAVPlayer::setDuration;
    bool load(const QString &) override { return true; }
    void unload() override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(double seconds) override { setCurrentTime(seconds); }
};

// Writes the take as mono 16-bit PCM and returns the path it was given.
QString writeTake(const QString &path)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    // One second at a time, so the 28,800,000 frames are not all held in memory.
    std::vector<float> block(kRate);
    for (int second = 0; second < kSeconds; ++second) {
        for (int i = 0; i < kRate; ++i) {
            const double t = double(i) / kRate;
            // The 220 Hz tone swells from silence to 0.5 at mid-second and back, so the waveform
            // has peaks and gaps to draw.
            block[i] = float(0.5 * std::sin(M_PI * t) * std::sin(2.0 * M_PI * 220.0 * t));
        }
        sf_writef_float(file, block.data(), kRate);
    }
    sf_close(file);
    return path;
}

void BM_ScrubBarPlaybackRepaint(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString take = writeTake(dir.filePath(QStringLiteral("take.wav")));
    // Analysed up front and handed to the bar as a finished future, which keeps the analysis out
    // of the timed loop.
    const WaveformData::Shared waveform = WaveformData::analyze(take, WAVScrubBar::kSamplesPerPeak);
    PlayingPlayer player;
    player.setDuration(kSeconds);
    WAVScrubBar bar(player, nullptr,
                    [waveform](const QString &) { return QtFuture::makeReadyFuture(waveform); });
    bar.setWavPath(take);
    bar.resize(600, 36);
    bar.show();
    // Gives the show and the waveform's delivery turns of the event loop before timing starts.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Without this very waveform the loop would time a bar with nothing to draw.
    if (bar.waveform() != waveform)
        state.SkipWithError("the waveform did not load");
    double t = 0;
    for (auto _ : state) {
        // Moves the position as thirty updates per second of playback would.
        t += 1.0 / 30;
        player.setCurrentTime(t);
        // repaint paints before it returns; update would only post the paint, leaving it outside
        // the measured iteration.
        bar.repaint();
    }
    state.SetLabel("600 x 36, 10-minute take");
}
BENCHMARK(BM_ScrubBarPlaybackRepaint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
