// The synthesis log window on a long log: opening it on 10,000 lines, and
// one line appended while it is open (the list model, the list's layout and
// paint, and the diagnosis worked out once for the turn).
#include "app/app_state.h"
#include "app/ui/synthesis_log/synthesis_log_view.h"
#include "app/ui/synthesis_log/synthesis_log_window_controller.h"
#include "support/bench_editor.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

ORVEL_BENCH_TARGET(logAppend, "BM_SynthesisLogAppendLine/iterations:300", orvel::bench::atMost(1));
ORVEL_BENCH_TARGET(logOpen, "BM_SynthesisLogOpen/iterations:10", orvel::bench::atMost(100));

namespace orvel {
namespace {

constexpr int kLines = 10'000;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A run's console lines: progress, standard-error lines and the odd long one.
QStringList runLog(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i % 97 == 0)
            lines.append(QStringLiteral("[STDERR] warning: frame %1 is close to the voice's range limit, "
                                        "which may sound strained when it is sung at this tempo")
                             .arg(i));
        else if (i % 13 == 0)
            lines.append(QStringLiteral("✓ phrase %1 done").arg(i / 13));
        else
            lines.append(QStringLiteral("[%1/%2] neutrino: synthesizing frame block %3").arg(i).arg(count).arg(i * 7));
    }
    return lines;
}

struct LogFixture {
    LogFixture()
    {
        AppStateEnvironment env = bench::quietAppEnvironment(dir);
        state = std::make_unique<AppState>(env);
        state->setSynthesisLog(runLog(kLines));
    }
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
};

void BM_SynthesisLogAppendLine(benchmark::State &state)
{
    LogFixture f;
    SynthesisLogView view(*f.state);
    view.resize(760, 620);
    view.show();
    settle();
    int n = 0;
    for (auto _ : state) {
        f.state->appendSynthesisLog(QStringLiteral("[%1] neutrino: one more line").arg(++n));
        settle();
    }
    state.SetLabel("window open on 10000 lines");
}
BENCHMARK(BM_SynthesisLogAppendLine)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_SynthesisLogOpen(benchmark::State &state)
{
    LogFixture f;
    for (auto _ : state) {
        SynthesisLogWindowController controller;
        controller.show(*f.state);
        settle();
        state.PauseTiming();
        controller.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetLabel("10000 lines");
}
BENCHMARK(BM_SynthesisLogOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace orvel
