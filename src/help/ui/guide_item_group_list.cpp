/*
 * Turns term groups into rows, choosing for each group between the plain term row of GuideRows and
 * a row whose description is a joined list. The joined text is no lookup key itself, so itemRow()
 * composes it through joinedItems() and does so again at each language change.
 */
#include "help/ui/guide_item_group_list.h"

#include "base/app_language.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_label.h"
#include "base/ui/wrapping_policy.h"
#include "help/ui/guide_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The term row's look (GuideRows::termRow) with a description composed of
// looked-up items.
QWidget *itemRow(const GuideBlock::ItemGroup &group, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("guideTermRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *term =
        GuideRows::wrappingLabel(group.term, 13, StudioColor::StudioAccent, row, "termText");
    term->setWeight(QFont::Bold);
    keepScaledFixedWidth(term, 136);
    layout->addWidget(term, 0, Qt::AlignTop);
    // AsWritten because joinedItems() delivers text that is already translated.
    auto *items = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                                  StudioColor::StudioText, row);
    items->setObjectName(QStringLiteral("termItems"));
    items->setColorOpacity(0.85);
    items->setWordWrap(true);
    setWrappingPolicy(items);
    // The lambda keeps its own copy of the keys, since it runs long after the group reference has
    // ended.
    const QStringList keys = group.items;
    const auto relabel = [items, keys] { items->setSource(GuideItemGroupList::joinedItems(keys)); };
    relabel();
    // With the label as context the connection goes when the label does, so relabel does not reach
    // a deleted label.
    QObject::connect(&AppLanguage::shared(), &AppLanguage::languageChanged, items, relabel);
    layout->addWidget(items, 1, Qt::AlignTop);
    return row;
}

} // namespace

GuideItemGroupList::GuideItemGroupList(double spacing, const QList<GuideBlock::ItemGroup> &groups,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideItemGroupList"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    // The fraction is dropped: a spacing of 7.5 becomes 7.
    rows->setSpacing(int(spacing));
    for (const GuideBlock::ItemGroup &group : groups) {
        // A group with items does not show its description. The plain term row is given no parent
        // here; adding it to the layout makes this list its owner.
        if (group.items.isEmpty())
            rows->addWidget(GuideRows::termRow(group.term, group.description));
        else
            rows->addWidget(itemRow(group, this));
    }
}

QString GuideItemGroupList::joinedItems(const QStringList &items)
{
    // Two items "A" and "B" give "A／B"; a single item gets no separator, and an empty list gives
    // an empty string.
    QStringList shown;
    shown.reserve(items.size());
    for (const QString &item : items)
        shown << AppLanguage::shared().localized(item);
    return shown.join(kItemSeparator);
}

} // namespace orvel
