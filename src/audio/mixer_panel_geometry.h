#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace orvel {

// The mixer panel's first size and place: wide enough for up to six strips
// beside the master strip, and over the lower part of the main window.
namespace MixerPanelGeometry {

inline constexpr int kHeight = 500;
inline constexpr int kMinimumWidth = 380;
inline constexpr int kMinimumHeight = 420;

// 257 without tracks, else 155 + 102 per track up to six; never below 380.
int width(qsizetype trackCount);
QSize size(qsizetype trackCount);
// 380 × 420, the height times the text-size factor.
QSize minimumSize(double textScaleFactor);

// The panel's top left: centred on the main window's frame with its bottom
// edge 40 above the main window's bottom edge; without a main window,
// centred in `screen`.
QPoint placement(const QSize &panel, const std::optional<QRect> &mainWindowFrame, const QRect &screen);

} // namespace MixerPanelGeometry

} // namespace orvel
