/*
 * Tells whether a widget accepts typing at present, by trying each kind of text field in turn;
 * null and other widgets give false.
 */
#include "base/ui/text_entry_focus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace orvel {

bool isEditingText(const QWidget *widget)
{
    if (!widget)
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    // With a fixed list there is no text to edit, so only an editable combo box counts.
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

} // namespace orvel
