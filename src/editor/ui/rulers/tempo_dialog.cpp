/*
 * Asks for a tempo in one line edit. The message tells the user the range, and callers read the
 * text as typed through field().
 */
#include "editor/ui/rulers/tempo_dialog.h"

#include "base/app_language.h"

#include <QLineEdit>

namespace orvel {

TempoDialog::TempoDialog(bool isNew, const QString &shownText, QWidget *parent)
    : RulerQuestionDialog(AppLanguage::shared().localized(isNew ? QStringLiteral("テンポ変更を追加")
                                                                : QStringLiteral("テンポを編集")),
                          QStringLiteral("BPM（20〜400）"), parent)
{
    m_field = new QLineEdit(shownText, this);
    m_field->setPlaceholderText(QStringLiteral("120"));
    m_field->setMinimumWidth(100);
    // Selected so that typing replaces the old value.
    m_field->selectAll();
    addControl(m_field);
}

} // namespace orvel
