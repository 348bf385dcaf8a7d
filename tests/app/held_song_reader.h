#pragma once
// A reader for the editor's seam that the test holds and lets go: each read
// waits, passing checkpoints as a reader's loop does, until it is let go
// (then it reads the file through the import dispatcher) or called off. It
// counts its reads, and gives up holding after a ceiling so that a window
// that never lets a read run on cannot hang the test.
#include "base/read_watch.h"
#include "import/zip_import.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace orvel::testing {

struct HeldSongReader {
    std::atomic<bool> holding{true};
    std::atomic<int> reads{0};
    // A read is being held now.
    std::atomic<bool> held{false};
    // A held read left at the stop of its watch.
    std::atomic<bool> stopped{false};

    static constexpr std::chrono::seconds kHoldCeiling{5};

    ScoreImportResult read(const QString &path)
    {
        ++reads;
        stopped = false;
        held = true;
        const auto until = std::chrono::steady_clock::now() + kHoldCeiling;
        try {
            while (holding && std::chrono::steady_clock::now() < until) {
                ReadWatch::checkpoint();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } catch (const ReadWatch::Stopped &) {
            stopped = true;
            held = false;
            throw;
        }
        held = false;
        return ZipImport::importScore(path);
    }

    // The seam's reader, sharing this one's counts.
    static std::function<ScoreImportResult(const QString &)>
    seam(const std::shared_ptr<HeldSongReader> &reader)
    {
        return [reader](const QString &path) { return reader->read(path); };
    }
};

} // namespace orvel::testing
