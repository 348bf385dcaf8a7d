#pragma once

#include "editor/ui/rulers/ruler_question_dialog.h"

class QLineEdit;

namespace orvel {

// Asks for the BPM of a new or an edited tempo change (20...400).
class TempoDialog : public RulerQuestionDialog
{
    Q_OBJECT

public:
    TempoDialog(bool isNew, const QString &shownText, QWidget *parent);

    QLineEdit *field() const { return m_field; }

private:
    QLineEdit *m_field = nullptr;
};

} // namespace orvel
