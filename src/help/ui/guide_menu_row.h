#pragma once

#include "help/guide_content.h"

#include <QWidget>

namespace orvel {

class StudioLabel;

// One row of the guide's menu table: the menu's name in a fixed column
// beside its item titles over what they do. Every text wraps in its own
// column; nothing is cut short.
class GuideMenuRow : public QWidget {
    Q_OBJECT

  public:
    // The menu column's width in points, the same at every text size.
    static constexpr double kMenuPoints = 100;

    explicit GuideMenuRow(const GuideBlock::MenuItems &row, QWidget *parent = nullptr);

    // The menu column in pixels on this row's screen.
    int menuColumnWidth() const;

    StudioLabel *menuName() const { return m_menu; }
    StudioLabel *items() const { return m_items; }
    StudioLabel *description() const { return m_description; }

  private:
    StudioLabel *m_menu;
    StudioLabel *m_items;
    StudioLabel *m_description;
};

} // namespace orvel
