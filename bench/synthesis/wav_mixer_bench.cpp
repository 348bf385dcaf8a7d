// Mixing eight sung takes of three minutes (stereo, 32-bit float, 48 kHz)
// into one file, against `sox -m` on the same files in the same run. Both
// read the same files from the page cache and write a 32-bit float stereo
// WAV. sox is reported as unavailable when it is not installed.
#include "synthesis/wav_mixer.h"
#include "support/bench_targets.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kTakes = 8;
constexpr int kRate = 48000;
constexpr int kSeconds = 180;

// The takes, written once for the whole run.
struct Takes {
    // Holds the takes and both mixes, and removes them when the shared Takes is destroyed at exit.
    QTemporaryDir dir;
    QStringList paths;
    bool ok = true;

    Takes()
    {
        const int64_t frames = int64_t{kRate} * kSeconds;
        // 180 s at 48,000 frames is 8,640,000 frames, so 17,280,000 floats or about 69 MB, filled
        // anew for each take.
        std::vector<float> samples(static_cast<size_t>(frames) * 2);
        for (int t = 0; t < kTakes && ok; ++t) {
            // Each take has its own pitch, from 220 Hz for the first to 1,760 Hz for the eighth.
            const double hz = 220.0 * (t + 1);
            for (int64_t i = 0; i < frames; ++i) {
                const float s = static_cast<float>(0.2 * std::sin(2 * M_PI * hz * i / kRate));
                samples[2 * i] = s;
                // Channels are interleaved, frame i at 2i and 2i + 1; the right one is the left
                // inverted.
                samples[2 * i + 1] = -s;
            }
            const QString path = dir.filePath(QStringLiteral("take%1.wav").arg(t + 1));
            SF_INFO info{};
            info.samplerate = kRate;
            info.channels = 2;
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
            // A file that does not open or a short write clears `ok`, which ends the loop; both
            // benchmarks check it before using the paths.
            ok = file && sf_writef_float(file, samples.data(), frames) == frames;
            if (file)
                sf_close(file);
            paths.append(path);
        }
    }
};

Takes &takes()
{
    // Built on the first call, which both benchmarks make before their timed loops, so writing the
    // takes is in neither's time.
    static Takes shared;
    return shared;
}

// Mean seconds per mix, left by the Orvel benchmark for the sox one, which therefore has to be
// registered after it. It stays 0 when the Orvel benchmark did not run, and the ratio is then left
// out.
double orvelSeconds = 0.0;

void BM_MixEightTakes_Orvel(benchmark::State &state)
{
    Takes &t = takes();
    if (!t.ok) {
        state.SkipWithError("could not write the takes");
        return;
    }
    const QList<float> volumes(kTakes, 0.8f);
    QList<float> pans;
    // Spreads the takes evenly from -1 to 1 in steps of 2/7: take 0 gets -1, take 3 about -0.14,
    // take 7 gets 1. The divisor needs at least two takes.
    for (int i = 0; i < kTakes; ++i)
        pans.append(-1.0f + 2.0f * i / (kTakes - 1));
    const QString out = t.dir.filePath(QStringLiteral("orvel_mix.wav"));
    // Timed by hand as well, because the ratio needs the mean inside the function, before the
    // library reports its own.
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = orvel::mixWAVFiles(t.paths, volumes, pans, out, 1.0f);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.succeeded() || result.droppedAny())
            state.SkipWithError("the mix failed");
    }
    orvelSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixEightTakes_Orvel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MixEightTakes_Sox(benchmark::State &state)
{
    Takes &t = takes();
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) {
        state.SkipWithError("sox unavailable");
        return;
    }
    // sox takes its output file last, after the inputs; -V1 limits its messages to failures.
    const QStringList arguments = QStringList{QStringLiteral("-V1"), QStringLiteral("-m")} +
                                  t.paths +
                                  QStringList{t.dir.filePath(QStringLiteral("sox_mix.wav"))};
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Blocks until sox exits, so the time includes starting the process.
        const int status = QProcess::execute(sox, arguments);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0)
            state.SkipWithError("sox failed");
    }
    const double soxSeconds = total / static_cast<double>(state.iterations());
    // Below 1: Orvel's mixer is the faster of the two.
    if (orvelSeconds > 0.0 && soxSeconds > 0.0)
        state.counters["orvel_over_sox"] = orvelSeconds / soxSeconds;
}
// Real time matters here: sox works in a child process, whose CPU time is not this thread's.
BENCHMARK(BM_MixEightTakes_Sox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The name carries the iterations:3 and real_time suffixes that the registration adds, so a change
// to one needs the same change in the other.
ORVEL_BENCH_TARGET(mixOverSox, "BM_MixEightTakes_Sox/iterations:3/real_time/orvel_over_sox",
                   orvel::bench::atMost(1));

} // namespace
