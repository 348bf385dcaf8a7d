/*
 * Checks a row layout that keeps its widgets on one line while the width allows and otherwise
 * moves the trailing one below. Blocks of known size make each expected position plain arithmetic.
 * One test drives the layout directly on a widget, the other nests it in a column that must ask
 * for its height.
 */
#include "base/ui/wrap_row_layout.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// A widget of a fixed size hint, as a label or button would have.
class Block : public QWidget {
  public:
    explicit Block(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }

  private:
    QSize m_size;
};

TEST(WrapRowLayoutTest, PlacesItsWidgetsOnOneLineOrWrapsThemAndSaysHowHigh)
{
    QWidget row;
    auto *layout = new WrapRowLayout(6, 2, &row);
    layout->setContentsMargins(10, 4, 10, 4);
    auto *icon = new Block({16, 16});
    auto *title = new Block({120, 20});
    auto *count = new Block({80, 18});
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addTrailingWidget(count);
    EXPECT_EQ(layout->count(), 3);
    EXPECT_EQ(row.sizeHint(), QSize(10 + 16 + 6 + 120 + 6 + 80 + 10, 4 + 20 + 4));
    EXPECT_TRUE(row.hasHeightForWidth());

    // A bare top-level widget does not apply heightForWidth() by itself, so the test passes the
    // height in. The hint is 248 wide and fits in 300.
    row.resize(300, row.heightForWidth(300));
    row.show();
    layout->activate();
    EXPECT_EQ(row.height(), 28);
    // Lower widgets are centred on the line: 4 + (20 - 16) / 2 = 6.
    EXPECT_EQ(icon->geometry(), QRect(10, 6, 16, 16));
    EXPECT_EQ(title->geometry(), QRect(32, 4, 120, 20));
    EXPECT_EQ(count->geometry(), QRect(300 - 10 - 80, 5, 80, 18));

    // Too narrow for one line: the count goes below, at the right edge.
    row.resize(200, row.heightForWidth(200));
    layout->activate();
    EXPECT_EQ(row.height(), 4 + 20 + 2 + 18 + 4);
    EXPECT_EQ(title->geometry(), QRect(32, 4, 120, 20));
    EXPECT_EQ(count->geometry(), QRect(200 - 10 - 80, 26, 80, 18));

    // A hidden widget takes no room.
    count->hide();
    // Icon and title alone need 10 + 16 + 6 + 120 + 10 = 162, so one line is enough again.
    EXPECT_EQ(row.heightForWidth(200), 28);
}

TEST(WrapRowLayoutTest, AParentColumnGivesTheRowTheHeightItsWidthNeeds)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new WrapRowLayout(8, 8);
    auto *restore = new Block({150, 24});
    auto *reveal = new Block({40, 24});
    auto *trash = new Block({120, 24});
    row->addWidget(restore);
    row->addWidget(reveal);
    row->addTrailingWidget(trash);
    column->addLayout(row);
    // The stretch takes the height left over, 200 - 56 = 144.
    column->addStretch(1);
    window.resize(250, 200);
    window.show();
    column->activate();
    // 150 + 8 + 40 + 8 + 120 = 326 exceeds 250, so this one wraps to y = 24 + 8, ending at the
    // right edge.
    EXPECT_EQ(trash->geometry(), QRect(130, 32, 120, 24));
    EXPECT_EQ(reveal->geometry(), QRect(158, 0, 40, 24));
}

} // namespace
} // namespace orvel
