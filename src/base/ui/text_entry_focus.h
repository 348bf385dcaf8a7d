#pragma once

class QWidget;

namespace orvel {

// True when `widget` takes typed text: a line edit, a text edit that is not
// read-only, a spin box or an editable combo box (or the line edit inside
// one). Keys typed there belong to the field, never to a window's shortcuts.
bool isEditingText(const QWidget *widget);

} // namespace orvel
