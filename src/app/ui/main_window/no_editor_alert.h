#pragma once

#include "app/editor_roster.h"

class QMessageBox;
class QWidget;

namespace orvel {

// What a menu command, a home panel button or a dropped file says when no
// editor took it in time, with where the editors stand: over the window the
// user works in (else `fallback`), one box however many commands gave up
// together. The box closes itself; the pointer is the box up now.
QMessageBox *showNoEditorAlert(EditorRoster::Presence presence, QWidget *fallback);

} // namespace orvel
