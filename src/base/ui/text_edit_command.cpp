/*
 * Decides whether an edit command can act on a widget and carries it out. A widget is first
 * resolved to the line edit it types into; failing that, it is tried as a rich or plain text edit.
 * Each kind has a test and an action, and performTextEditCommand() runs the test before the
 * action, so the actions themselves check nothing.
 */
#include "base/ui/text_edit_command.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace orvel {

namespace {

// The line edit a widget types into: itself, a spin box's or an editable
// combo box's own.
QLineEdit *typedLineOf(const QWidget *widget)
{
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return const_cast<QLineEdit *>(line);
    // QAbstractSpinBox keeps its lineEdit() accessor protected, so the field is looked up as a
    // direct child of any name.
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (auto *combo = qobject_cast<const QComboBox *>(widget); combo && combo->isEditable())
        return combo->lineEdit();
    return nullptr;
}

bool lineCan(const QLineEdit &line, TextEditCommand command)
{
    // A password field never gives its text away.
    const bool shown = line.echoMode() == QLineEdit::Normal;
    switch (command) {
    case TextEditCommand::cut: return shown && !line.isReadOnly() && line.hasSelectedText();
    case TextEditCommand::copy: return shown && line.hasSelectedText();
    // The clipboard is not consulted: an editable field accepts paste even when there is nothing
    // to insert.
    case TextEditCommand::paste: return !line.isReadOnly();
    // Erase puts nothing on the clipboard, so unlike cut it also works in a password field.
    case TextEditCommand::erase: return !line.isReadOnly() && line.hasSelectedText();
    case TextEditCommand::selectAll: return !line.text().isEmpty();
    }
    return false;
}

void linePerform(QLineEdit &line, TextEditCommand command)
{
    switch (command) {
    case TextEditCommand::cut: line.cut(); break;
    case TextEditCommand::copy: line.copy(); break;
    case TextEditCommand::paste: line.paste(); break;
    // Without a selection del() would remove the character after the cursor; lineCan() has already
    // required one.
    case TextEditCommand::erase: line.del(); break;
    case TextEditCommand::selectAll: line.selectAll(); break;
    }
}

// QTextEdit and QPlainTextEdit share these members without a common base.
template <typename Edit>
bool documentCan(const Edit &edit, TextEditCommand command)
{
    const bool editable = !edit.isReadOnly();
    // A read-only text counts as selectable if either the mouse or the keyboard may select in it.
    const bool selectable = editable || (edit.textInteractionFlags() &
                                         (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    const bool selected = edit.textCursor().hasSelection();
    switch (command) {
    case TextEditCommand::cut: return editable && selected;
    case TextEditCommand::copy: return selected;
    case TextEditCommand::paste: return editable;
    case TextEditCommand::erase: return editable && selected;
    case TextEditCommand::selectAll: return selectable && !edit.document()->isEmpty();
    }
    return false;
}

template <typename Edit>
void documentPerform(Edit &edit, TextEditCommand command)
{
    switch (command) {
    case TextEditCommand::cut: edit.cut(); break;
    case TextEditCommand::copy: edit.copy(); break;
    case TextEditCommand::paste: edit.paste(); break;
    case TextEditCommand::erase: {
        // textCursor() returns a copy. Removing through it edits the document and leaves the
        // clipboard alone; setting it back moves the view's own cursor to where the text was.
        QTextCursor cursor = edit.textCursor();
        cursor.removeSelectedText();
        edit.setTextCursor(cursor);
        break;
    }
    case TextEditCommand::selectAll: edit.selectAll(); break;
    }
}

} // namespace

bool isTextEditCommandField(const QWidget *widget)
{
    // A null widget fails every cast and gives false.
    return typedLineOf(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

bool canPerformTextEditCommand(const QWidget *widget, TextEditCommand command)
{
    if (!widget)
        return false;
    // A read-only spin box makes its line edit read-only too.
    if (const QLineEdit *line = typedLineOf(widget))
        return lineCan(*line, command);
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return documentCan(*text, command);
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return documentCan(*plain, command);
    return false;
}

bool performTextEditCommand(QWidget *widget, TextEditCommand command)
{
    // This also turns away null and unsupported widgets, so one of the branches below always
    // matches.
    if (!canPerformTextEditCommand(widget, command))
        return false;
    if (QLineEdit *line = typedLineOf(widget))
        linePerform(*line, command);
    else if (auto *text = qobject_cast<QTextEdit *>(widget))
        documentPerform(*text, command);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        documentPerform(*plain, command);
    return true;
}

} // namespace orvel
