#pragma once

#include "editor/ui/rulers/ruler_question_dialog.h"

#include <optional>

class QComboBox;

namespace orvel {

// Asks for a key signature from seven flats to seven sharps. A key the
// list lacks leaves nothing selected, and OK then keeps it.
class KeySignatureDialog : public RulerQuestionDialog
{
    Q_OBJECT

public:
    KeySignatureDialog(std::optional<qsizetype> selected, QWidget *parent);

    QComboBox *choice() const { return m_choice; }
    std::optional<qsizetype> chosenEntry() const;

private:
    QComboBox *m_choice = nullptr;
};

} // namespace orvel
