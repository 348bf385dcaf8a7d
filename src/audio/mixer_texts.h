#pragma once

#include <QString>

namespace orvel {

// The readouts of the mixer's strips, not translated.
namespace MixerTexts {

// round(max(volume, 0) × 100), halves away from zero, and "%".
QString volumePercentText(double volume);
// The gain in decibels, "%+.1f dB"; "0.0 dB" within ±0.05 dB of unity and
// "-∞ dB" for a volume of 0 or below.
QString volumeDecibelText(double volume);
// The whole part of a percentage held to 0…100, and "%"; 0% for a value
// that is not a number.
QString progressPercentText(double percent);

} // namespace MixerTexts

} // namespace orvel
