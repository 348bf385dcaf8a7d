/*
 * Places the menu's name in a fixed column beside a second column that holds the item titles over
 * their description. Since all three texts can break into lines, a narrow page makes the row
 * taller. The row owns the labels that the accessors return.
 */
#include "help/ui/guide_menu_row.h"

#include "help/ui/guide_breaking_label.h"
#include "help/ui/guide_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

GuideMenuRow::GuideMenuRow(const GuideBlock::MenuItems &row, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("guideMenuRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // The column keeps its width while the name grows with the text size:
    // a longer name wraps inside it instead of pushing the items.
    m_menu = new GuideBreakingLabel(row.menu, StudioLabel::Text::LookedUp, 13,
                                    StudioColor::StudioAccent, this);
    m_menu->setObjectName(QStringLiteral("menuName"));
    m_menu->setWeight(QFont::Bold);
    m_menu->setFixedWidth(menuColumnWidth());
    layout->addWidget(m_menu, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(1);
    m_items = GuideRows::wrappingLabel(row.items, 13, StudioColor::StudioText, this, "menuItems");
    m_items->setWeight(QFont::Bold);
    column->addWidget(m_items);
    m_description = GuideRows::wrappingLabel(row.description, 12, StudioColor::StudioTextTertiary,
                                             this, "menuDescription");
    column->addWidget(m_description);
    // The stretch gives the texts all the width beyond the name and the gap: a row 400 wide leaves
    // them 292.
    layout->addLayout(column, 1);
}

int GuideMenuRow::menuColumnWidth() const
{
    // The constant is used as it stands, with no text scale applied, which keeps the column the
    // same in all rows.
    return int(kMenuPoints);
}

} // namespace orvel
