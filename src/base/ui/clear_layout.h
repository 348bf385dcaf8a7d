#pragma once

class QLayout;

namespace orvel {

// Empties a layout to be filled again: nested layouts are emptied and
// deleted, widgets are hidden at once and deleted once the current event is
// handled (one of them may be the sender of the signal that asked for the
// refill).
void clearLayout(QLayout *layout);

} // namespace orvel
