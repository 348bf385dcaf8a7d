#pragma once

#include <QDialog>

class QHBoxLayout;

namespace orvel {

// The frame the time ruler's questions share: a bold message, an optional
// explanation, a row for the question's own controls, and "OK" (the same
// in every language) and Cancel. The first control added takes the focus.
class RulerQuestionDialog : public QDialog
{
    Q_OBJECT

public:
    RulerQuestionDialog(const QString &message, const QString &information, QWidget *parent);

protected:
    // Adds a control to the question's row.
    void addControl(QWidget *control);

private:
    QHBoxLayout *m_row = nullptr;
    QWidget *m_first = nullptr;
};

} // namespace orvel
