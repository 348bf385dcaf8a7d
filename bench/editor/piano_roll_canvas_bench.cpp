// Drawing the piano roll: a 1600 x 900 canvas host over a 16-track song of
// 200,000 notes repaints its whole view, with and without the overlays of a
// 10-minute take, and repaints only the playhead strip during playback; and
// one host update after a single-note edit. The plain repaint paints a view
// not painted before each time: the view moves on by its own width between
// repaints, through the song and round again, nine times over, and its
// median is held to 5 ms, leaving the ruler, keyboard, lanes and the other
// windows room in the same frame at 120 Hz. (A filter matches google-benchmark's own
// names, which keep the repeats: --benchmark_filter='^BM_CanvasRepaint/8/'.)
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <vector>

ORVEL_BENCH_TARGET(canvas80, "BM_CanvasRepaint/80", orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(canvas8, "BM_CanvasRepaint/8", orvel::bench::atMost(16));
ORVEL_BENCH_TARGET(canvas8Median, "BM_CanvasRepaint/8_median", orvel::bench::atMost(5));
ORVEL_BENCH_REPEATS_LEFT_OUT(canvasRepaint, "BM_CanvasRepaint");
ORVEL_BENCH_TARGET(canvasOverlays, "BM_CanvasRepaintWithSynthesis", orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(canvasStrip, "BM_CanvasPlayheadStrip", orvel::bench::atMost(1));
ORVEL_BENCH_TARGET(canvasEdit, "BM_CanvasHostUpdateAfterEdit", orvel::bench::atMost(2));

namespace orvel {
namespace {

constexpr int kNotes = 200'000;
constexpr int kTracks = 16;
constexpr double kTakeSeconds = 600.0;
constexpr int kTakeRate = 48000;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A sung-like take: a tone whose loudness swells and fades every second.
QString writeTake(const QString &path)
{
    SF_INFO info{};
    info.samplerate = kTakeRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    std::vector<float> block(kTakeRate);
    for (int second = 0; second < int(kTakeSeconds); ++second) {
        for (int i = 0; i < kTakeRate; ++i) {
            const double t = double(i) / kTakeRate;
            block[i] = float(0.4 * std::sin(M_PI * t) * std::sin(2.0 * M_PI * 220.0 * t));
        }
        sf_writef_float(file, block.data(), kTakeRate);
    }
    sf_close(file);
    return path;
}

PitchCurve takeCurve(double hz)
{
    PitchCurve curve;
    const int frames = int(kTakeSeconds / curve.frameIntervalSec);
    curve.frequencies.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        const bool voiced = (i / 40) % 5 != 4; // a short rest every second
        curve.frequencies.append(voiced ? float(hz * (1.0 + 0.01 * std::sin(i * 0.2))) : 0.0f);
    }
    return curve;
}

PhonemeList takePhonemes()
{
    PhonemeList list;
    const char *const symbols[] = {"k", "a", "s", "i", "pau", "N"};
    for (int i = 0; i < int(kTakeSeconds * 10); ++i)
        list.phonemes.append({int64_t(i) * 1'000'000, int64_t(i + 1) * 1'000'000, QString::fromLatin1(symbols[i % 6])});
    return list;
}

// One shown host over the large song, made once for all benchmarks.
struct Roll
{
    Roll()
    {
        model = std::make_unique<PianoRollViewModel>(nullptr);
        model->setDocument(bench::plainSong(kNotes, kTracks));
        host = std::make_unique<PianoRollCanvasHost>(*model);
        host->resize(1600, 900);
        host->show();
        settle();
    }

    void showAt(double pixelsPerBeat, double seconds)
    {
        model->setPixelsPerBeat(pixelsPerBeat);
        settle();
        host->scrollTo({seconds * 2.0 * pixelsPerBeat, 500.0});
        settle();
    }

    void loadTake()
    {
        if (takeLoaded)
            return;
        // The take is only read to summarise it; the folder goes right after.
        QTemporaryDir dir;
        model->setWaveform(WaveformData::analyze(writeTake(dir.filePath(QStringLiteral("take.wav"))), 32));
        model->setOriginalPitchCurve(takeCurve(261.6));
        PitchCurve edited = takeCurve(261.6);
        for (qsizetype i = 0; i < edited.frequencies.size(); i += 7)
            edited.frequencies[i] *= 1.02f;
        model->setEditedPitchCurve(edited);
        model->setPhonemes(takePhonemes());
        model->storeSynthesisSnapshot();
        takeLoaded = true;
    }

    void dropTake()
    {
        model->setWaveform({});
        model->setOriginalPitchCurve(std::nullopt);
        model->setEditedPitchCurve(std::nullopt);
        model->setPhonemes(std::nullopt);
        model->setSynthSnapshot({});
        takeLoaded = false;
        settle();
    }

    std::unique_ptr<PianoRollViewModel> model;
    std::unique_ptr<PianoRollCanvasHost> host;
    bool takeLoaded = false;
};

// Made on first use and never freed: its widgets must not outlive the
// application object, which goes before static objects do.
Roll &roll()
{
    static Roll *const instance = new Roll;
    return *instance;
}

void BM_CanvasRepaint(benchmark::State &state)
{
    Roll &r = roll();
    r.dropTake();
    r.showAt(double(state.range(0)), 300.0);
    PianoRollCanvasView *canvas = r.host->canvas();
    canvas->repaint(); // the first pass sorts out the song's lookups
    const int width = canvas->width();
    const int last = r.host->horizontalScrollBar()->maximum();
    int x = r.host->horizontalScrollBar()->value();
    for (auto _ : state) {
        state.PauseTiming();
        // What the last view left queued runs outside the timing. The canvas
        // keeps no pictures of notes from one pass to the next, so coming
        // round to the song's start again needs nothing emptied.
        settle();
        x = x + width <= last ? x + width : 0;
        // A repaint paints all its window has waiting, and the scroll leaves
        // the host's scroll bars waiting: they paint here, the canvas held
        // back meanwhile, so that the figure is the canvas's own. Timed,
        // they were a tenth of it on one core and more on a busy machine:
        // Qt splits the style's fills over its painting threads and waits
        // for them, and a loaded machine is slow to run them.
        canvas->setUpdatesEnabled(false);
        r.host->scrollTo({double(x), 500.0});
        r.host->horizontalScrollBar()->repaint();
        r.host->verticalScrollBar()->repaint();
        canvas->setUpdatesEnabled(true);
        state.ResumeTiming();
        canvas->repaint();
    }
    state.SetLabel("1600x900, 16 tracks, 200000 notes, a new view each time");
}
BENCHMARK(BM_CanvasRepaint)->Arg(80)->Arg(8)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_CanvasRepaintWithSynthesis(benchmark::State &state)
{
    Roll &r = roll();
    r.loadTake();
    r.showAt(80.0, 300.0);
    PianoRollCanvasView *canvas = r.host->canvas();
    canvas->repaint();
    for (auto _ : state)
        canvas->repaint();
    state.SetLabel("waveform of a 10-minute take, both pitch curves, phonemes");
}
BENCHMARK(BM_CanvasRepaintWithSynthesis)->Unit(benchmark::kMillisecond);

void BM_CanvasPlayheadStrip(benchmark::State &state)
{
    Roll &r = roll();
    r.loadTake();
    r.showAt(80.0, 300.0);
    PianoRollCanvasView *canvas = r.host->canvas();
    canvas->repaint();
    int x = 100;
    for (auto _ : state) {
        canvas->repaint(QRect(x, 0, 12, canvas->height()));
        x = x < 1400 ? x + 4 : 100;
    }
}
BENCHMARK(BM_CanvasPlayheadStrip)->Unit(benchmark::kMillisecond);

void BM_CanvasHostUpdateAfterEdit(benchmark::State &state)
{
    Roll &r = roll();
    r.dropTake();
    r.showAt(80.0, 300.0);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const MusicTrack &track = r.model->document().tracks[step % kTracks];
        NoteEvent note = track.notes[(step * 97) % track.notes.size()];
        note.pitch = note.pitch == 60 ? 61 : 60;
        r.model->updateNote(note, step % kTracks);
        ++step;
        state.ResumeTiming();
        r.host->updateNow();
    }
}
BENCHMARK(BM_CanvasHostUpdateAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
