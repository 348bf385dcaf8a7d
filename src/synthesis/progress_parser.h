#pragma once

#include "synthesis/progress_info.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// Reads progress out of NEUTRINO's console lines: a percentage ("42%"), a
// step counter ("[3/4]") or a stage keyword. One parser per run; the clock
// for the remaining-time estimate starts at the first line with progress.
//
// Progress is only what the console says; whether a run succeeded is decided
// by its exit status, never by a line that happens to read 100%.
class ProgressParser {
public:
    using Clock = std::function<double()>; // seconds, monotonic

    ProgressParser();
    explicit ProgressParser(Clock clock);

    std::optional<ProgressInfo> parse(const QString &line);

    double lastPercentage() const { return m_lastPercentage; }
    bool hasStarted() const { return m_startTime.has_value(); }

private:
    ProgressInfo record(double percentage, const QString &stage);

    Clock m_clock;
    std::optional<double> m_startTime;
    double m_lastPercentage = 0;
};

} // namespace orvel
