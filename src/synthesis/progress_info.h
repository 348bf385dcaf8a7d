#pragma once

#include <QString>

#include <optional>

namespace orvel {

// What one console line of a NEUTRINO run says about progress.
struct ProgressInfo {
    double percentage = 0;
    QString stage;                 // localised stage text, or empty
    std::optional<double> eta;     // remaining seconds, when it can be estimated
};

} // namespace orvel
