/*
 * Lays out a title, an optional explanation, an empty row and the buttons from top to bottom. A
 * subclass's constructor then fills the row through addControl(), so its controls stand left to
 * right in the order of the calls.
 */
#include "editor/ui/rulers/ruler_question_dialog.h"

#include "base/app_language.h"
#include "base/ui/scaled_font.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvel {

RulerQuestionDialog::RulerQuestionDialog(const QString &message, const QString &information, QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowTitle(message);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(message, this);
    QFont bold = scaledFont(13);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    if (!information.isEmpty()) {
        auto *info = new QLabel(information, this);
        info->setFont(scaledFont(11));
        info->setWordWrap(true);
        column->addWidget(info);
    }
    m_row = new QHBoxLayout;
    column->addLayout(m_row);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    // Enter in a line edit presses the default button and so accepts the dialog.
    ok->setDefault(true);
    buttons->addButton(AppLanguage::shared().localized(QStringLiteral("キャンセル")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void RulerQuestionDialog::addControl(QWidget *control)
{
    m_row->addWidget(control);
    // Only the first control claims the focus, so later ones, such as the slash label in the time
    // signature, cannot take it from the field.
    if (!m_first) {
        m_first = control;
        setFocusProxy(control);
        control->setFocus();
    }
}

} // namespace orvel
