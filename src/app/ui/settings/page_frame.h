#pragma once

class QScrollArea;
class QWidget;

namespace orvel {

// A settings page: `column` at most `maxWidth` wide, centred at the top of
// a vertically scrolling area filled with the page colour. The settings
// pane and the synthesis parameters window both use it (860 points).
QScrollArea *pageFrame(QWidget *column, int maxWidth);

} // namespace orvel
