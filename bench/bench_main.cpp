// Runs every registered benchmark and prints each figure as one stable line,
// "name: value unit", followed by its target and verdict when one is
// registered (support/bench_targets.h), so runs can be compared with diff or
// grep. A whole run ends with every registered target that got no figure.
// View benchmarks paint real widgets, so the program runs a QApplication, on
// the offscreen platform unless another is asked for.
#include "support/bench_targets.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class LineReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        using orvel::bench::verdictText;
        for (const Run &run : runs) {
            const std::string name = figureName(run);
            if (run.error_occurred) {
                std::printf("%s: error %s\n", name.c_str(), run.error_message.c_str());
                continue;
            }
            // A coefficient of variation is a share of the mean, kept as a
            // fraction: it prints as a percentage, not in the time unit.
            const bool share = run.run_type == Run::RT_Aggregate
                               && run.aggregate_unit == benchmark::StatisticUnit::kPercentage;
            const double value = share ? 100.0 * run.real_accumulated_time : run.GetAdjustedRealTime();
            const std::string unit = share ? "%" : benchmark::GetTimeUnitString(run.time_unit);
            std::printf("%s: %.3f %s%s\n", name.c_str(), value, unit.c_str(), verdictText(name, value, unit).c_str());
            for (const auto &[counterName, counter] : run.counters) {
                const std::string figure = name + "/" + counterName;
                const double value = static_cast<double>(counter);
                std::printf("%s: %.3f%s\n", figure.c_str(), value, verdictText(figure, value, "").c_str());
            }
        }
        std::fflush(stdout);
    }

private:
    static std::string figureName(const Run &run)
    {
        if (!orvel::bench::leavesRepeatsOutOfNames(run.run_name.function_name))
            return run.benchmark_name();
        benchmark::BenchmarkName name = run.run_name;
        name.repetitions.clear();
        return run.run_type == Run::RT_Aggregate ? name.str() + "_" + run.aggregate_name : name.str();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A run of some benchmarks leaves the others' targets without figures
    // on purpose; only a whole run lists them.
    const bool wholeRun = std::none_of(argv + 1, argv + argc, [](const char *argument) {
        return std::string_view(argument).starts_with("--benchmark_filter");
    });
    benchmark::Initialize(&argc, argv);
    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (wholeRun) {
        for (const std::string &figure : orvel::bench::targetsWithoutFigure())
            std::printf("%s: no figure (target %s)\n", figure.c_str(), orvel::bench::targetText(figure).c_str());
    }
    return 0;
}
