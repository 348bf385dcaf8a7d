#pragma once
// Overflow-safe int64 arithmetic and float-to-integer conversion for values
// that come from files, imports or the AI channel. Any int64 a song file holds
// must be usable in tick and bar arithmetic without undefined behaviour, so
// code that combines such values goes through these helpers instead of +, -,
// * and static_cast.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace orvel {

inline constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
inline constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Checked: nullopt when the exact result does not fit in 64 bits.
inline std::optional<int64_t> checkedAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<int64_t> checkedSub(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<int64_t> checkedMul(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

// Saturating: the exact result clamped to the int64 range.
inline int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? kInt64Max : kInt64Min;
    return r;
}

inline int64_t saturatingSub(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? kInt64Max : kInt64Min;
    return r;
}

inline int64_t saturatingMul(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        return ((a < 0) != (b < 0)) ? kInt64Min : kInt64Max;
    return r;
}

// Integer division rounding towards negative infinity; divisor must be > 0.
inline int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Remainder in 0..b-1; divisor must be > 0.
inline int64_t floorMod(int64_t a, int64_t b)
{
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

// A double turned into an integer in lower...upper without undefined
// behaviour: `nonFinite` for NaN and ±infinity, `lower` at or below lower,
// `upper` at or above upper, otherwise the value with its fraction dropped.
// Requires lower <= upper.
inline int64_t clampDoubleToInt64(double value, int64_t lower, int64_t upper, int64_t nonFinite)
{
    if (!std::isfinite(value))
        return nonFinite;
    if (value <= static_cast<double>(lower))
        return lower;
    if (value >= static_cast<double>(upper))
        return upper;
    // Strictly between two int64 values converted to double, so inside the
    // int64 range; the comparisons above used rounded bounds, so clamp again.
    const int64_t truncated = static_cast<int64_t>(value);
    return truncated < lower ? lower : (truncated > upper ? upper : truncated);
}

// A double turned into an integer across the whole int64 range (fraction
// dropped, saturating), `nonFinite` for NaN and ±infinity.
inline int64_t saturatingDoubleToInt64(double value, int64_t nonFinite = 0)
{
    return clampDoubleToInt64(value, kInt64Min, kInt64Max, nonFinite);
}

} // namespace orvel
