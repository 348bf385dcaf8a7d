#pragma once

#include "base/studio_palette.h"

namespace orvel {

// The roles the settings pages, their cards and the voice cards draw in,
// as palette colours.
namespace SettingsPalette {
inline constexpr StudioColor kTextPrimary = StudioColor::StudioText;
inline constexpr StudioColor kTextSecondary = StudioColor::StudioTextTertiary;
inline constexpr StudioColor kTextTertiary = StudioColor::StudioTextFaint;
inline constexpr StudioColor kCardText = StudioColor::StudioTextSecondary;
inline constexpr StudioColor kAccent = StudioColor::StudioAccent;
inline constexpr StudioColor kWarning = StudioColor::StudioWarning;
inline constexpr StudioColor kError = StudioColor::StudioDanger;
inline constexpr StudioColor kSuccess = StudioColor::StudioSuccess;
inline constexpr StudioColor kInsetBackground = StudioColor::StudioBackground;
inline constexpr StudioColor kCardFill = StudioColor::StudioRaised;
inline constexpr StudioColor kSurface = StudioColor::StudioPanel;
inline constexpr StudioColor kBorder = StudioColor::StudioHairline;
} // namespace SettingsPalette

} // namespace orvel
