/*
 * Runs each question as a dialog on the stack: exec() blocks in a nested event loop until it
 * closes, and the answer is read before the dialog is destroyed. Cancel gives nullopt; text is
 * returned as typed, with no parsing or range check here.
 */
#include "editor/ui/rulers/modal_ruler_dialogs.h"

#include "editor/ui/rulers/key_signature_dialog.h"
#include "editor/ui/rulers/tempo_dialog.h"
#include "editor/ui/rulers/time_signature_dialog.h"

#include <QComboBox>
#include <QLineEdit>

namespace orvel {

std::optional<QString> ModalRulerDialogs::askTempo(bool isNew, const QString &shownText)
{
    TempoDialog dialog(isNew, shownText, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.field()->text();
}

std::optional<RulerDialogs::TimeSignatureAnswer> ModalRulerDialogs::askTimeSignature(const QString &numeratorText,
                                                                                     int64_t denominator)
{
    TimeSignatureDialog dialog(numeratorText, denominator, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TimeSignatureAnswer{dialog.numeratorField()->text(), dialog.chosenDenominator()};
}

std::optional<RulerDialogs::KeySignatureAnswer> ModalRulerDialogs::askKeySignature(std::optional<qsizetype> selected)
{
    KeySignatureDialog dialog(selected, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The outer optional tells cancel from OK; an empty entry inside the answer means OK with
    // nothing selected.
    return KeySignatureAnswer{dialog.chosenEntry()};
}

} // namespace orvel
