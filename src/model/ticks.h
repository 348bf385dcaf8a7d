#pragma once
// Tick constants and the guards importers apply to untrusted numbers and XML.
#include <QByteArray>

#include <cstdint>

namespace orvel {

// No note tick or duration that constructors, readers and importers produce
// exceeds 2^28 - 1; a note end can reach twice that.
inline constexpr int64_t tickCeiling = 268'435'455;

// 0 when the value is not finite (even when 0 lies outside the bounds); lower
// when value <= lower; upper when value >= upper; otherwise the value with its
// fraction dropped.
int64_t clampToInt(double value, int64_t lower, int64_t upper);

// 0 when the value is not finite or <= 0; 127 at or above 127; otherwise the
// value with its fraction dropped.
int64_t clampTo127(double value);

// As clampTo127 with tickCeiling in place of 127.
int64_t clampToTickRange(double value);

// Clamps an integer into [lower, upper].
int64_t clampTick(int64_t value, int64_t lower = 0, int64_t upper = tickCeiling);

// The deepest element nesting of XML text by a byte scan that needs no parser;
// it stops early and returns 513 once the depth goes above 512.
inline constexpr int xmlDepthLimit = 512;
int xmlElementDepth(const QByteArray &bytes);

} // namespace orvel
