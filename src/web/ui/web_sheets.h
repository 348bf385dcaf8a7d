#pragma once

#include "app/main_window_state.h"

class QWidget;

namespace orvel {

// The content of the web-service sheets (operator notice, crash consent,
// update, feedback) for a main window, or none for another sheet or when
// the window's reporting state is not the web services' own.
QWidget *makeWebSheet(MainWindowState &window, MainWindowState::Sheet sheet);

} // namespace orvel
