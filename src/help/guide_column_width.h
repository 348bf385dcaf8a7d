#pragma once

namespace orvel {

// Fixed columns that hold text are measured in points, as the fonts are, so
// a column keeps the share of its text the design gives it on any screen.
namespace GuideColumnWidth {

// A column of `points` (already scaled by the text size where it grows) in
// pixels on a screen of `logicalDpi`.
int pixels(double points, double logicalDpi);

} // namespace GuideColumnWidth

} // namespace orvel
