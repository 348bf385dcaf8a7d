// Runs every registered benchmark and prints each figure as one stable line,
// "name: value unit", so runs can be compared with diff or grep.
#include <QCoreApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class LineReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred) {
                std::printf("%s: error %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                continue;
            }
            const double perIteration =
                run.GetAdjustedRealTime(); // in the run's time unit
            std::printf("%s: %.3f %s\n", run.benchmark_name().c_str(), perIteration,
                        benchmark::GetTimeUnitString(run.time_unit));
            for (const auto &[name, counter] : run.counters)
                std::printf("%s/%s: %.3f\n", run.benchmark_name().c_str(), name.c_str(),
                            static_cast<double>(counter));
        }
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
