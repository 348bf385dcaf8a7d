// The user guide's page: built and laid out in the usual window, laid out
// again at a new width, and one frame of each of the six looping demos.
#include "help/guide_demo_frames.h"
#include "help/ui/guide_demo_tile.h"
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/orvel_help_view.h"
#include "support/bench_targets.h"
#include "support/median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <vector>

ORVEL_BENCH_TARGET(guidePageBuild, "BM_GuidePageBuild/median", orvel::bench::atMost(200));
ORVEL_BENCH_TARGET(guidePageRelayout, "BM_GuidePageRelayout/iterations:20",
                   orvel::bench::atMost(50));
ORVEL_BENCH_TARGET(guideDemoFrames, "BM_GuideDemoFrames", orvel::bench::atMost(1));

namespace orvel {
namespace {

void layOut(QWidget &view)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (view.layout())
        view.layout()->activate();
}

// The page is built as the Help menu builds it, with the window shown and
// laid out, and hidden again outside the timing.
double buildPageMs()
{
    QElapsedTimer clock;
    clock.start();
    OrvelHelpView view({});
    view.resize(1160, 860);
    view.show();
    layOut(view);
    benchmark::DoNotOptimize(view.page()->height());
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    view.hide();
    return ms;
}

// The first build also loads what the running program has long loaded by the
// time the guide opens (fonts, symbol pictures), and is printed on its own
// line. The target is on the median of the builds after it, so that one slow
// round on a shared machine does not decide the line.
void BM_GuidePageBuild(benchmark::State &state)
{
    const double first = buildPageMs();
    std::vector<double> rounds;
    for (auto _ : state) {
        const double ms = buildPageMs();
        state.SetIterationTime(ms / 1e3);
        rounds.push_back(ms);
    }
    bench::printFigure("BM_GuidePageBuild/first", first, "ms");
    bench::printFigure("BM_GuidePageBuild/median", bench::median(rounds), "ms");
}
BENCHMARK(BM_GuidePageBuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_GuidePageRelayout(benchmark::State &state)
{
    OrvelHelpView view({});
    view.resize(1160, 860);
    view.show();
    layOut(view);
    bool wide = false;
    for (auto _ : state) {
        view.resize(wide ? 1160 : 980, 860);
        wide = !wide;
        layOut(view);
        benchmark::DoNotOptimize(view.page()->height());
    }
}
BENCHMARK(BM_GuidePageRelayout)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GuideDemoFrames(benchmark::State &state)
{
    using GuideDemoFrames::Demo;
    QImage image(300, 110, QImage::Format_ARGB32_Premultiplied);
    double t = 0.37;
    for (auto _ : state) {
        for (Demo demo : {Demo::Pencil, Demo::Arrow, Demo::Resize, Demo::Eraser, Demo::Scissors,
                          Demo::F0Brush}) {
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            GuideDemoTile::paintFrame(p, demo, t, QSizeF(300, 110), 1.0);
        }
        t = std::fmod(t + 0.016 / 4, 1.0);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GuideDemoFrames)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
