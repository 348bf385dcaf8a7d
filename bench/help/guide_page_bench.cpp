// The user guide's page: built and laid out in the usual window, laid out
// again at a new width, and one frame of each of the six looping demos.
#include "help/guide_demo_frames.h"
#include "help/ui/guide_demo_tile.h"
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/orvel_help_view.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <benchmark/benchmark.h>

ORVEL_BENCH_TARGET(guidePageBuild, "BM_GuidePageBuild/iterations:10", orvel::bench::atMost(200));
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

void BM_GuidePageBuild(benchmark::State &state)
{
    for (auto _ : state) {
        OrvelHelpView view({});
        view.resize(1160, 860);
        view.show();
        layOut(view);
        benchmark::DoNotOptimize(view.page()->height());
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GuidePageBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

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
