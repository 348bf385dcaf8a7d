#pragma once
// A nesting limit for JSON from outside (song files, snapshots, the AI
// channel, importers of JSON formats), checked on the raw bytes before a
// parser sees them.
#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace orvel {

// Deep enough for every JSON format the program reads, far below what could
// exhaust a recursive parser or destructor.
inline constexpr int jsonNestingLimit = 64;

// The deepest nesting of arrays and objects in the bytes, ignoring brackets
// inside strings. The scan stops once the depth goes above `stopAbove`, so the
// result is then stopAbove + 1. Malformed text is scanned all the same; the
// parser reports it.
int jsonNestingDepth(const QByteArray &bytes, int stopAbove = jsonNestingLimit);

// The root object of a JSON text, or nothing when the text is not JSON,
// nests deeper than the limit, or its top level is not an object.
std::optional<QJsonObject> parseJSONObject(const QByteArray &bytes);

} // namespace orvel
