// Overhead of a NEUTRINO run outside NEUTRINO's own programs: writing the
// script, starting bash, and delivering console lines to the main thread.
#include "synthesis/neutrino_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using orvel::NEUTRINOConfig;
using orvel::NEUTRINOEngine;
using orvel::ShellRunner;

NEUTRINOConfig benchConfig(const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/model/Voice"));
    NEUTRINOConfig c;
    c.neutrinoDirectory = folder;
    c.selectedCharacterName = QStringLiteral("Voice");
    return c;
}

void BM_WriteRunScript(benchmark::State &state)
{
    QTemporaryDir temp;
    const NEUTRINOConfig config = benchConfig(temp.path());
    for (auto _ : state) {
        const auto script = NEUTRINOEngine::makeRunScript(config, QStringLiteral("/a.musicxml"),
                                                          QStringLiteral("/out"));
        QFile::remove(script.path);
    }
    state.SetLabel("script write");
}
BENCHMARK(BM_WriteRunScript)->Unit(benchmark::kMicrosecond);

// Start bash on a script that prints `lines` lines and wait for the exit
// status, every line delivered through the runner.
void BM_RunAndDeliverLines(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/lines.sh");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/bash\nfor ((i = 0; i < " + QByteArray::number(lines) +
            "; i++)); do echo \"[$i/" + QByteArray::number(lines) + "] NEUTRINO predicting\"; done\n");
    f.close();
    ShellRunner runner;
    for (auto _ : state) {
        int delivered = 0;
        bool done = false;
        runner.run(path, temp.path(), [&](const QString &) { ++delivered; }, [&](int, const QString &) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (delivered != lines)
            state.SkipWithError("lines were lost");
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_RunAndDeliverLines)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
