#pragma once

class QWidget;

namespace orvel {

// The Edit menu's text commands, which act on the text field that has the
// keyboard focus: a line edit, a text edit, a spin box or an editable combo
// box. A read-only text can still be selected and copied.
enum class TextEditCommand { cut, copy, paste, erase, selectAll };

// Whether `widget` is a field the commands act on (a line edit, a text
// edit, a spin box or an editable combo box), whatever it holds now.
bool isTextEditCommandField(const QWidget *widget);

// Whether `command` has something to act on in `widget` (the focus widget):
// cut, copy and erase need selected text (cut and erase an editable field,
// copy a field that shows what it holds), paste an editable field, select
// all some text.
bool canPerformTextEditCommand(const QWidget *widget, TextEditCommand command);

// Carries `command` out on `widget` when it can; false when it cannot.
bool performTextEditCommand(QWidget *widget, TextEditCommand command);

} // namespace orvel
