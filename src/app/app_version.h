#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The program's version texts. The short version is the project version the
// build was configured with; a build number exists only when the build
// defines ORVEL_BUILD_NUMBER.
namespace AppVersion {

std::optional<QString> shortVersion();
std::optional<QString> buildNumber();

// "1.4.0 (57)"; each missing part is "?". Used by the start-up log line.
QString logVersionText(const std::optional<QString> &shortVersion,
                       const std::optional<QString> &buildNumber);

// The About window's texts: a missing short version shows "?", a missing
// build number "1".
QString appVersionString();
QString bundleBuildNumber();

} // namespace AppVersion

} // namespace orvel
