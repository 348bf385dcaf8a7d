#pragma once

class QWidget;

namespace orvel {

// Placing top-level windows on the screen they belong to.
namespace WindowOnScreen {

// Moves a window back inside the visible area of the screen under its
// centre (else the primary screen), as VisibleFrame::keptInside says.
void keepInside(QWidget *window);

// Centres a window on the primary screen's visible area.
void centre(QWidget *window);

} // namespace WindowOnScreen

} // namespace orvel
