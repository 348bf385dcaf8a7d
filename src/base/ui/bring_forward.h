#pragma once

class QWidget;

namespace orvel {

// Brings a top-level window the user asked for again to the front: shown,
// out of the minimised state (a maximised or full-screen window stays so),
// raised and activated.
void bringForward(QWidget *window);

} // namespace orvel
