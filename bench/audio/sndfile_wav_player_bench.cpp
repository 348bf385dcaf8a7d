// Loading a ten-minute stereo take (16-bit, 48 kHz, about 110 MB) into the
// take player: load() opens and checks the file; the reader thread streams
// it afterwards, so the size of the take must not show in the figure.
#include "audio/audio_engine.h"
#include "audio/null_audio_output.h"
#include "audio/sndfile_wav_player.h"
#include "support/bench_targets.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

namespace orvel {
namespace {

ORVEL_BENCH_TARGET(wavLoad, "BM_WAVPlayerLoadTenMinutes/iterations:20", bench::atMost(20));

struct LongTake {
    QTemporaryDir dir;
    QString path;
    bool ok = false;

    LongTake()
    {
        path = dir.filePath(QStringLiteral("take.wav"));
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        if (!file)
            return;
        std::vector<short> second(48000 * 2);
        for (size_t i = 0; i < second.size(); i += 2)
            second[i] = second[i + 1] = static_cast<short>(8000 * std::sin(i * 0.03));
        ok = true;
        for (int s = 0; s < 600 && ok; ++s)
            ok = sf_writef_short(file, second.data(), 48000) == 48000;
        sf_close(file);
    }
};

void BM_WAVPlayerLoadTenMinutes(benchmark::State &state)
{
    static LongTake take;
    if (!take.ok) {
        state.SkipWithError("could not write the take");
        return;
    }
    const auto never = [] { return 0.0; };
    auto engine = std::make_shared<AudioEngine>([] { return std::unique_ptr<AudioOutput>(); },
                                                std::make_unique<NullAudioOutput>(never, false), never);
    SndfileWAVPlayer player({engine});
    for (auto _ : state) {
        if (!player.load(take.path))
            state.SkipWithError("the take did not load");
    }
}
BENCHMARK(BM_WAVPlayerLoadTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace orvel
