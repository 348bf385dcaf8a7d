/*
 * Sets a shortcut's keys and its action side by side on one strip. The row cannot know how wide
 * its neighbours' keys are, so it only reports its own text width through keysTextWidth and
 * accepts a common width through setKeysWidth.
 */
#include "help/ui/guide_shortcut_row.h"

#include "base/ui/studio_label.h"
#include "help/ui/guide_rows.h"

#include <QHBoxLayout>

namespace orvel {

GuideShortcutRow::GuideShortcutRow(const GuideShortcut &shortcut, QWidget *parent)
    : RoundedBox(4, StudioColor::StudioFaintFill, 1.0, {}, parent), m_shortcut(shortcut)
{
    setObjectName(QStringLiteral("guideShortcutRow"));
    m_keys = new StudioLabel(shortcut.keys, StudioLabel::Text::AsWritten, 13,
                             StudioColor::StudioText, this);
    m_keys->setObjectName(QStringLiteral("shortcutKeys"));
    m_keys->setWeight(QFont::Bold);
    m_keys->setFamilyHint(QFont::Monospace);
    m_keys->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);

    m_action = GuideRows::wrappingLabel(shortcut.action, 13, StudioColor::StudioText, this,
                                        "shortcutAction");
    m_action->setColorOpacity(0.85);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(0);
    // The padding is layout spacing on both sides of the keys label, outside the width given to
    // setKeysWidth. At the minimum width the action starts at 8 + 90 + 8 = 106 pixels.
    row->addSpacing(kKeysPadding);
    row->addWidget(m_keys, 0, Qt::AlignVCenter);
    row->addSpacing(kKeysPadding);
    row->addWidget(m_action, 1, Qt::AlignVCenter);
    // Gives a row that stands outside a table a usable column from the start.
    setKeysWidth(kMinimumKeysWidth);
}

int GuideShortcutRow::keysTextWidth() const
{
    return m_keys->fontMetrics().horizontalAdvance(m_keys->text());
}

void GuideShortcutRow::setKeysWidth(int width)
{
    m_keys->setFixedWidth(width);
}

} // namespace orvel
