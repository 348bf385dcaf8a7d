#pragma once

#include <QVariant>

namespace orvel {

// The width of the arrangement's track header column. The user's wish is
// stored as dragged; what is shown keeps the column between 240 and 520
// points and, in an arrangement of 600 points or more, leaves at least 360
// points for the lanes beside it.
namespace TrackColumnWidth {

inline constexpr const char *kSettingsKey = "orvel.editor.trackColumnWidth";
inline constexpr double kDefault = 300.0;
inline constexpr double kMinimum = 240.0;
inline constexpr double kMaximum = 520.0;
inline constexpr double kRoomBeside = 360.0;

// The width shown for a stored wish in an arrangement `available` points wide.
double shown(double stored, double available);

// A stored wish as read back: a value that is missing, unreadable or not
// finite counts as the default.
double stored(const QVariant &value);

// The wish after a splitter drag of `distance` points that began at the
// shown width `startWidth`; not clamped.
double dragged(double startWidth, double distance);

} // namespace TrackColumnWidth

} // namespace orvel
