/*
 * Works out the mixer panel's size from the track count and its position from the main window or
 * the screen.
 */
#include "audio/mixer_panel_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvel::MixerPanelGeometry {

int width(qsizetype trackCount)
{
    const int n = int(std::min<qsizetype>(std::max<qsizetype>(trackCount, 0), 6));
    // Three tracks give 461 and six or more give 767; one gives 257 and two give 359, which the
    // minimum raises to 380.
    const int natural = n == 0 ? 257 : 155 + n * 102;
    return std::max(natural, kMinimumWidth);
}

QSize size(qsizetype trackCount)
{
    return {width(trackCount), kHeight};
}

QSize minimumSize(double textScaleFactor)
{
    return {kMinimumWidth, int(std::round(kMinimumHeight * textScaleFactor))};
}

QPoint placement(const QSize &panel, const std::optional<QRect> &mainWindowFrame, const QRect &screen)
{
    if (!mainWindowFrame) {
        return {screen.x() + (screen.width() - panel.width()) / 2,
                screen.y() + (screen.height() - panel.height()) / 2};
    }
    const QRect &main = *mainWindowFrame;
    // With a main window at y 100, 800 high, this is 860, so a panel 500 high starts at 360.
    const int bottom = main.y() + main.height() - 40; // one past the panel's last row
    return {main.x() + (main.width() - panel.width()) / 2, bottom - panel.height()};
}

} // namespace orvel::MixerPanelGeometry
