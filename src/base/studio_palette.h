#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

// Every colour of the program's own views, each a pair of values for the
// dark and the light look. The views resolve a colour whenever they draw, so
// a change of theme recolours every open window at once.
enum class StudioColor {
    // Colours shared by the declarative-style views and the hand-drawn ones.
    StudioWindowBackground,
    StudioBackground,
    StudioPanel,
    StudioRaised,
    StudioBorder,
    StudioBorderStrong,
    StudioHairline,
    StudioInset,
    StudioText,
    StudioTextSecondary,
    StudioTextTertiary,
    StudioTextQuaternary,
    StudioTextFaint,
    StudioAccent,
    StudioAccentText,
    StudioAccentFill,
    StudioOrange,
    StudioPlayhead,
    StudioDanger,
    StudioDangerText,
    StudioWarning,
    StudioSuccess,
    StudioControlFill,
    StudioControlFillStrong,
    StudioSubtleFill,
    StudioLaneStripe,
    StudioFaintFill,
    StudioOutline,
    StudioPictureOutline,
    StudioShadow,
    StudioShadowStrong,
    StudioCardShadow,
    StudioCropMask,
    StudioCropRing,
    StudioPurple,
    StudioDeepBackground,
    StudioOrangeFixed,
    // Colours of the hand-drawn canvas views.
    RollRowWhiteKey,
    RollRowBlackKey,
    RollRowWhiteKeyInScale,
    RollRowBlackKeyInScale,
    RollRowOutOfScale,
    RollGridLine,
    WaveformFill,
    WaveformOutline,
    WaveformCentreLine,
    SlurLine,
    PopupLabelText,
    RulerLaneFill,
    StudioNeutralMark,
    PhonemeBoundary,
    PianoKeyWhite,
    PianoKeyBlack,
    PianoKeyWhiteOutOfScale,
    PianoKeyBlackOutOfScale,
    VelocityBlue,
    PitchCurveOrange,
    PitchCurveRed,
    PhonemeYellow,
    F0RangeYellow,
    StudioFixedBlue,
    StudioFixedGold,
    StudioFixedRed,
    StudioFixedWhite,
    StudioFixedCharcoal,
    // The desktop's named system colours, for the few views that draw in
    // them (voice pictures, status marks); not chroma-halved.
    SystemPurple,
    SystemGreen,
    SystemOrange,
    SystemYellow,
    SystemBlue,
    SystemTeal,
    SystemGray,
};

// Two-stop gradients, each drawn from the top edge to the bottom edge.
enum class StudioGradient {
    StudioBackdropGradient,
    StudioToolbarGradient,
    StudioCardGradient,
    StudioButtonGradient,
    StudioButtonPressedGradient,
    StudioPrimaryGradient,
};

enum class Appearance { Dark, Light };

// One resolved colour: sRGB bytes and an opacity from 0 to 1.
struct PaletteValue {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    double alpha = 1.0;

    friend bool operator==(const PaletteValue &, const PaletteValue &) = default;
};

struct PalettePair {
    PaletteValue dark;
    PaletteValue light;

    const PaletteValue &resolved(Appearance appearance) const
    {
        return appearance == Appearance::Light ? light : dark;
    }
};

struct GradientPair {
    PalettePair top;
    PalettePair bottom;
};

namespace StudioPalette {

// The pair of a colour; computed once for the whole table on first use.
const PalettePair &pair(StudioColor color);
PaletteValue resolve(StudioColor color, Appearance appearance);
const GradientPair &gradient(StudioGradient gradient);

// The name the colour is known by ("studioBackground"), for messages.
QString name(StudioColor color);
QList<StudioColor> allColors();

} // namespace StudioPalette

} // namespace orvel
