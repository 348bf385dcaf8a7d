#pragma once
// A nesting limit for JSON from outside (song files, snapshots, the AI
// channel, importers of JSON formats), checked on the raw bytes before a
// parser sees them.
#include <QByteArray>

namespace orvel {

// Deep enough for every JSON format the program reads, far below what could
// exhaust a recursive parser or destructor.
inline constexpr int jsonNestingLimit = 64;

// The deepest nesting of arrays and objects in the bytes, ignoring brackets
// inside strings. The scan stops once the depth goes above `stopAbove`, so the
// result is then stopAbove + 1. Malformed text is scanned all the same; the
// parser reports it.
int jsonNestingDepth(const QByteArray &bytes, int stopAbove = jsonNestingLimit);

} // namespace orvel
