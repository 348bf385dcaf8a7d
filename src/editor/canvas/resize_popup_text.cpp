/*
 * Words a note length as a note value with its ticks. The length is first expressed in quarter
 * notes, then compared with the table twice: once for a match within 1 %, once for the nearest
 * entry, which must lie within 10 %. If both fail, the bare tick count is returned.
 */
#include "editor/canvas/resize_popup_text.h"

#include <array>
#include <cmath>

namespace orvel {

namespace {

struct NoteValue
{
    const char *name;
    double quarters;
};

// Checked in this order; the first close match wins, so a plain value beats
// a dotted or triplet one of the same length.
constexpr std::array<NoteValue, 15> kNoteValues{{
    {"1", 4.0},
    {"1.", 6.0},
    {"1/2", 2.0},
    {"1/2.", 3.0},
    {"1/2T", 4.0 / 3.0},
    {"1/4", 1.0},
    {"1/4.", 1.5},
    {"1/4T", 2.0 / 3.0},
    {"1/8", 0.5},
    {"1/8.", 0.75},
    {"1/8T", 1.0 / 3.0},
    {"1/16", 0.25},
    {"1/16.", 0.375},
    {"1/16T", 1.0 / 6.0},
    {"1/32", 0.125},
}};

constexpr double kExactTolerance = 0.01;
constexpr double kNearTolerance = 0.1;

QString withTicks(const char *name, int64_t ticks)
{
    return QString::fromUtf8(name) + QStringLiteral("  (") + QString::number(ticks) + QStringLiteral(" tk)");
}

} // namespace

QString resizePopupText(int64_t durationTicks, int64_t ppq)
{
    const QString ticksOnly = QString::number(durationTicks) + QStringLiteral(" tk");
    if (ppq < 1)
        return ticksOnly;
    const double r = static_cast<double>(durationTicks) / static_cast<double>(ppq);
    for (const NoteValue &value : kNoteValues) {
        // The error is relative to the table value, so short and long notes get the same 1 %. At
        // 480 ticks per quarter, 320 ticks give 0.667 and match "1/4T".
        if (std::fabs(r - value.quarters) / value.quarters < kExactTolerance)
            return withTicks(value.name, durationTicks);
    }
    const NoteValue *nearest = &kNoteValues.front();
    for (const NoteValue &value : kNoteValues) {
        // Strictly smaller, so on a tie the earlier entry stays.
        if (std::fabs(value.quarters - r) < std::fabs(nearest->quarters - r))
            nearest = &value;
    }
    // At 480 per quarter, 500 ticks are 4.2 % off "1/4" and pass; 90 ticks are 12.5 % off "1/16T"
    // and do not.
    if (std::fabs(nearest->quarters - r) / nearest->quarters < kNearTolerance)
        return QStringLiteral("≈ ") + withTicks(nearest->name, durationTicks);
    return ticksOnly;
}

} // namespace orvel
