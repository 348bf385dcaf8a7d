#pragma once
// The timing of the MIDI reader's benchmarks: an import of bytes already in
// memory, and a small file and a large one imported in turn, round after
// round, so that both see the same stretch of the machine.
#include "import/midi/midi_file_parser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <benchmark/benchmark.h>

#include <vector>

namespace orvel::bench {

// One import of the file, in milliseconds; below 0 when it failed.
inline double midiImportMilliseconds(const QByteArray &file)
{
    QElapsedTimer timer;
    timer.start();
    const MIDIImportResult result = MIDIFileParser::parse(file, QStringLiteral("bench"), false);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(result);
    return result.ok() ? elapsed : -1;
}

// Each iteration imports `small` and then `large`, their times added to
// `smallMs` and `largeMs` and their sum the iteration's. False, the
// benchmark skipped, when an import failed.
inline bool timeImportsInTurn(benchmark::State &state, const QByteArray &small,
                              const QByteArray &large, std::vector<double> &smallMs,
                              std::vector<double> &largeMs)
{
    for (auto _ : state) {
        const double smallTime = midiImportMilliseconds(small);
        const double largeTime = midiImportMilliseconds(large);
        if (smallTime < 0 || largeTime < 0) {
            state.SkipWithError("import failed");
            return false;
        }
        smallMs.push_back(smallTime);
        largeMs.push_back(largeTime);
        state.SetIterationTime((smallTime + largeTime) / 1000);
    }
    return true;
}

} // namespace orvel::bench
