#pragma once

class QWidget;

namespace orvel {

// Keeps a view in step with the text size: a new size re-lays it out and
// repaints it at once. (Theme changes reach views as palette changes.)
void followTextScale(QWidget *view);

// Keep a widget's minimum or fixed width at `standardWidth` scaled by the
// text size, now and at every new size.
void keepScaledMinimumWidth(QWidget *widget, double standardWidth);
void keepScaledFixedWidth(QWidget *widget, double standardWidth);

} // namespace orvel
