/*
 * Turns a list of shortcuts into one column of group titles and rows, then gives the rows a common
 * keys width. The constructor fills m_rows first, because fitKeysColumn measures what is in that
 * list, and the same fit runs again whenever the text size changes.
 */
#include "help/ui/guide_shortcut_table.h"

#include "base/text_scale.h"
#include "base/ui/studio_label.h"
#include "help/ui/guide_shortcut_row.h"

#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

GuideShortcutTable::GuideShortcutTable(const QList<GuideShortcut> &shortcuts,
                                       const QStringList &groupOrder, double spacing,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideShortcutTable"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(spacing));
    const auto groups = groupShortcutRows(shortcuts);
    // The order list decides what is shown: a group that has shortcuts but is not named in it gets
    // neither title nor rows.
    for (const QString &group : groupOrder) {
        const auto found = groups.constFind(group);
        if (found == groups.cend())
            continue;
        auto *title = new StudioLabel(group, StudioLabel::Text::LookedUp, 13,
                                      StudioColor::StudioTextTertiary, this);
        title->setObjectName(QStringLiteral("shortcutGroupTitle"));
        title->setWeight(QFont::Bold);
        title->setContentsMargins(0, kTitlePaddingAbove, 0, 0);
        column->addWidget(title);
        m_titles.append(title);
        for (const GuideShortcut &shortcut : *found) {
            auto *row = new GuideShortcutRow(shortcut, this);
            column->addWidget(row);
            m_rows.append(row);
        }
    }
    fitKeysColumn();
    // The rows' labels take their new fonts first: they were connected first.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &GuideShortcutTable::fitKeysColumn);
}

// Measures all rows before setting any. The search starts from the minimum and not from the
// previous width, so the column also narrows when the text gets smaller. Text widths of 70, 104
// and 88 give 104 for the three rows; with no rows the result is 90.
void GuideShortcutTable::fitKeysColumn()
{
    int widest = GuideShortcutRow::kMinimumKeysWidth;
    for (const GuideShortcutRow *row : std::as_const(m_rows))
        widest = std::max(widest, row->keysTextWidth());
    m_keysWidth = widest;
    for (GuideShortcutRow *row : std::as_const(m_rows))
        row->setKeysWidth(widest);
}

} // namespace orvel
