#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// What a sing request covers; the raw value of each scope is its name. The
// order matches MixdownKind's first four cases, which the application's host
// maps them to by position.
enum class McpSingScope { all, track, range, rangeTrack };

QString rawValue(McpSingScope scope);
// None for any text that is not one of the four names.
std::optional<McpSingScope> singScopeFromRawValue(const QString &raw);
const QList<McpSingScope> &allSingScopes();

} // namespace orvel
