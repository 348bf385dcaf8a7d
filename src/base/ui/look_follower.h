#pragma once

class QWidget;

namespace orvel {

// Keeps a view in step with the text size: a new size re-lays it out and
// repaints it at once. (Theme changes reach views as palette changes.)
void followTextScale(QWidget *view);

} // namespace orvel
