#pragma once

#include "editor/ui/rulers/ruler_question_dialog.h"

#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;

namespace orvel {

// Asks for a time signature: the numerator typed, the denominator chosen
// from every one the song accepts.
class TimeSignatureDialog : public RulerQuestionDialog
{
    Q_OBJECT

public:
    TimeSignatureDialog(const QString &numeratorText, int64_t denominator, QWidget *parent);

    QLineEdit *numeratorField() const { return m_numerator; }
    QComboBox *denominatorChoice() const { return m_denominator; }
    // None when no entry is selected.
    std::optional<int64_t> chosenDenominator() const;

private:
    QLineEdit *m_numerator = nullptr;
    QComboBox *m_denominator = nullptr;
};

} // namespace orvel
