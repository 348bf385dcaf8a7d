/*
 * Fills a combo box with the key entries RulerDialogInput lists and reports the pick as an index
 * into that same list. Row and entry match by position alone, so sorting or filtering the rows
 * here would return the wrong key.
 */
#include "editor/ui/rulers/key_signature_dialog.h"

#include "base/app_language.h"
#include "editor/rulers/ruler_dialog_input.h"

#include <QComboBox>

namespace orvel {

KeySignatureDialog::KeySignatureDialog(std::optional<qsizetype> selected, QWidget *parent)
    : RulerQuestionDialog(AppLanguage::shared().localized(QStringLiteral("調号を変更")),
                          AppLanguage::shared().localized(QStringLiteral(
                              "fifths（-7=♭7個 ／ 0=C ／ +7=♯7個）。\nNEUTRINO は合成時に無視しますが MusicXML "
                              "の整合性のため設定可能です。")),
                          parent)
{
    m_choice = new QComboBox(this);
    m_choice->setMinimumWidth(220);
    for (const RulerDialogInput::KeyEntry &entry : RulerDialogInput::keyEntries())
        m_choice->addItem(RulerDialogInput::keyEntryTitle(entry));
    // Index -1 leaves the box blank, which chosenEntry() turns back into nullopt.
    m_choice->setCurrentIndex(selected ? int(*selected) : -1);
    addControl(m_choice);
}

std::optional<qsizetype> KeySignatureDialog::chosenEntry() const
{
    if (m_choice->currentIndex() < 0)
        return std::nullopt;
    return m_choice->currentIndex();
}

} // namespace orvel
