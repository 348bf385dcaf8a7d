// The clean-up report after a run over a large import: showing a report of
// 200,000 changes, from the list model's reset through the count rows and
// the layout to the first paint of the rows in view. Only those rows make
// their texts; the figure after the timing says how many did.
#include "editor/cleanup/cleanup_entry_list_model.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/cleanup/cleanup_report_view.h"
#include "editor/ui/cleanup/cleanup_sheet_view.h"
#include "editor/voices/voice_color_store.h"
#include "support/bench_targets.h"
#include "validation/cleanup_policy_store.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

ORVEL_BENCH_TARGET(cleanupReport200k, "BM_CleanupReportShow/200000/iterations:10", orvel::bench::atMost(50));

namespace orvel {
namespace {

CleanupReport largeReport(int count)
{
    static const QString actions[] = {QStringLiteral("記号除去"), QStringLiteral("漢字→ひらがな"),
                                      QStringLiteral("多音節→分割"), QStringLiteral("空白除去"),
                                      QStringLiteral("テンポ重複解消")};
    CleanupReport report;
    report.entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        ConversionLogEntry e;
        e.noteID = QUuid::createUuid();
        e.trackIndex = i % 4;
        e.tick = int64_t(i) * 240;
        e.action = actions[i % 5];
        e.before = QStringLiteral("か！");
        e.after = QStringLiteral("か");
        report.entries.append(e);
        report.bump(e.action);
    }
    return report;
}

void BM_CleanupReportShow(benchmark::State &state)
{
    QTemporaryDir dir;
    auto defaults = std::make_shared<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    VoiceColorStore colors(defaults);
    PianoRollViewModel model(defaults, colors);
    CleanupPolicyStore policies(defaults);
    const CleanupReport report = largeReport(int(state.range(0)));
    qsizetype rowsWithTexts = 0;
    std::unique_ptr<CleanupSheetView> sheet;
    // The first sheet of a run loads its fonts and symbols: shown once with a
    // short report before timing, so the figure is the long report's cost.
    {
        auto *warmState = new CleanupSheetState(model, policies);
        CleanupSheetView warm(warmState, std::function<void()>{}, CleanupReportView::Jump{});
        warm.resize(560, 520);
        warm.show();
        warmState->requestRun();
        QCoreApplication::processEvents();
        warmState->finish(largeReport(10));
        QCoreApplication::processEvents();
        warm.repaint();
    }
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        auto *sheetState = new CleanupSheetState(model, policies);
        sheet = std::make_unique<CleanupSheetView>(sheetState, std::function<void()>{}, CleanupReportView::Jump{});
        sheet->resize(560, 520);
        sheet->show();
        QCoreApplication::processEvents();
        sheetState->requestRun();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        sheetState->finish(report);
        QCoreApplication::processEvents();
        sheet->repaint();

        state.PauseTiming();
        rowsWithTexts = sheet->reportView()->entryModel()->rowsWithTexts();
        state.ResumeTiming();
    }
    sheet.reset();
    state.SetLabel("sheet 560x520, rows with texts: " + std::to_string(rowsWithTexts));
    bench::printFigure("cleanup_report_rows_with_texts/" + std::to_string(state.range(0)), double(rowsWithTexts),
                       "rows");
}
BENCHMARK(BM_CleanupReportShow)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace orvel
