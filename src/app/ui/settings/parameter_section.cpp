/*
 * Stacks a bold title row over a rounded card and leaves the card empty. The owner fills it
 * through content(), whose layout already belongs to the card, so widgets added there become the
 * card's children.
 */
#include "app/ui/settings/parameter_section.h"

#include "app/ui/settings/help_button.h"
#include "app/ui/settings/settings_palette.h"
#include "base/ui/studio_label.h"
#include "editor/ui/toolbar/filled_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

ParameterSection::ParameterSection(const QString &titleKey, const QString &helpTitleKey,
                                   const QString &helpTextKey, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_title = new StudioLabel(titleKey, StudioLabel::Text::LookedUp, 14,
                              SettingsPalette::kTextPrimary, this);
    m_title->setWeight(QFont::Bold);
    header->addWidget(m_title);
    // Without both keys m_help stays null, so helpButton() can return null. The transposition
    // section passes none and leaves the help to its slider.
    if (!helpTitleKey.isEmpty() && !helpTextKey.isEmpty()) {
        m_help = new HelpButton(helpTitleKey, helpTextKey, this);
        header->addWidget(m_help);
    }
    header->addStretch(1);
    column->addLayout(header);

    auto *card = new FilledPanel(SettingsPalette::kCardFill, 8, this);
    m_content = new QVBoxLayout(card);
    m_content->setContentsMargins(14, 14, 14, 14);
    m_content->setSpacing(10);
    column->addWidget(card);
}

} // namespace orvel
