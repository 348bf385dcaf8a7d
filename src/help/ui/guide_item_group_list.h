#pragma once

#include "help/guide_content.h"

#include <QWidget>

namespace orvel {

// A run of term rows whose descriptions may be lists: a group's items are
// looked up one by one and joined with "／", so each item keeps one
// translation wherever else it is named. A row without items shows its
// description as a plain term row does.
class GuideItemGroupList : public QWidget {
    Q_OBJECT

  public:
    explicit GuideItemGroupList(double spacing, const QList<GuideBlock::ItemGroup> &groups,
                                QWidget *parent = nullptr);

    static constexpr QStringView kItemSeparator = u"／";
    // The items in the interface language, joined.
    static QString joinedItems(const QStringList &items);
};

} // namespace orvel
