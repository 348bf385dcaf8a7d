#pragma once

namespace orvel {

// True while a popover of the application is shown. Every popover is a
// Qt::Popup window, and Qt keeps the open ones in one stack, so this asks
// for the top of that stack. The canvas and the piano-roll window's key
// handling ask it so that a click or a key pressed while a popover is open
// only closes the popover and edits nothing.
bool anyPopoverVisible();

} // namespace orvel
