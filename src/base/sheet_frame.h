#pragma once

#include <QRect>
#include <QSize>

namespace orvel {

// Where a sheet's frame goes: it hangs from the top of its window's content,
// centred across it, as if it dropped out of the title bar.
namespace SheetFrame {

// `windowContent` is the window's area below its title bar, in screen
// coordinates; `sheetFrame` the sheet's size, title bar included. A window
// mostly off the visible area still gets a sheet that can be reached.
QRect placed(const QRect &windowContent, const QSize &sheetFrame, const QRect &visibleArea);

} // namespace SheetFrame

} // namespace orvel
