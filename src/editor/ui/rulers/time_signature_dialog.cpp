/*
 * Puts a numerator field, a slash and a denominator box in one row. The numerator leaves as typed
 * text, the denominator as the number stored with its row. The numerator is added first and so
 * takes the focus.
 */
#include "editor/ui/rulers/time_signature_dialog.h"

#include "base/app_language.h"
#include "editor/rulers/ruler_dialog_input.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace orvel {

TimeSignatureDialog::TimeSignatureDialog(const QString &numeratorText, int64_t denominator, QWidget *parent)
    : RulerQuestionDialog(AppLanguage::shared().localized(QStringLiteral("拍子を変更")), {}, parent)
{
    m_numerator = new QLineEdit(numeratorText, this);
    m_numerator->setPlaceholderText(QStringLiteral("4"));
    m_numerator->setFixedWidth(50);
    m_numerator->selectAll();
    addControl(m_numerator);
    auto *slash = new QLabel(QStringLiteral("/"), this);
    slash->setAlignment(Qt::AlignCenter);
    slash->setFixedWidth(16);
    addControl(slash);
    m_denominator = new QComboBox(this);
    m_denominator->setMinimumWidth(80);
    for (int64_t value : RulerDialogInput::denominators())
        m_denominator->addItem(QString::number(value), QVariant::fromValue<qlonglong>(value));
    // findData() gives -1 for a denominator the list lacks; the box then stays blank and
    // chosenDenominator() returns nullopt. The value is wrapped as qlonglong, as the rows are, so
    // that the two compare as the same type.
    m_denominator->setCurrentIndex(m_denominator->findData(QVariant::fromValue<qlonglong>(denominator)));
    addControl(m_denominator);
}

std::optional<int64_t> TimeSignatureDialog::chosenDenominator() const
{
    if (m_denominator->currentIndex() < 0)
        return std::nullopt;
    return m_denominator->currentData().toLongLong();
}

} // namespace orvel
