#pragma once

namespace orvel {

// When the notice sheet's body overflows its scroll area and whether text
// remains below what is shown: the hint and the fade follow these.
struct NoticeBodyMeasure {
    static constexpr double kLargestArea = 360;
    static constexpr double kThreshold = 361;
    static constexpr double kFadeHeight = 36;
    static constexpr double kFadeOpacity = 0.1;

    double bodyHeight = 0;
    double bodyScrolled = 0; // never below 0

    // The scroll bar's value; an overscroll above the top counts as 0.
    void setScrolled(double value) { bodyScrolled = value > 0 ? value : 0; }
    bool overflows() const { return bodyHeight > kThreshold; }
    bool moreBelow() const { return bodyHeight - bodyScrolled > kThreshold; }
    // The scroll area is as tall as the text, up to the largest area.
    double areaHeight() const { return bodyHeight < kLargestArea ? bodyHeight : kLargestArea; }
};

} // namespace orvel
