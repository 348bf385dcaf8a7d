#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The introduction's version badge: "Version 1.2", or "Version ?" when the
// build carries no short version. The same in every language.
QString introVersionText(const std::optional<QString> &shortVersion);

} // namespace orvel
