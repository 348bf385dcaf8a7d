#pragma once

#include <QString>

namespace orvel {

// How one line of a NEUTRINO run's console log is coloured.
enum class LogLineKind { Error, Warning, Success, Plain };

// The first test that holds, case-sensitive: a standard-error line
// ("[STDERR]" prefix) and any line mentioning "error" or "Error" are errors,
// whatever else they say; then "⚠" at the start or "warning" anywhere is a
// warning; "✓" at the start is a success.
LogLineKind logLineKind(const QString &line);

} // namespace orvel
