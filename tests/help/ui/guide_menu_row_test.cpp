#include "guide_view_support.h"

#include "help/ui/guide_breaking_label.h"
#include "help/ui/guide_menu_row.h"

#include <QVBoxLayout>

#include <cmath>

namespace orvel {
namespace {

using testing::settle;

class GuideMenuRowTest : public ::testing::Test {
  protected:
    // The row in a column of `width`, laid out and shown.
    GuideMenuRow *place(const GuideBlock::MenuItems &items, int width)
    {
        m_host = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(m_host.get());
        column->setContentsMargins(0, 0, 0, 0);
        auto *row = new GuideMenuRow(items, m_host.get());
        column->addWidget(row);
        column->addStretch(1);
        m_host->resize(width, 900);
        m_host->show();
        settle(*m_host);
        return row;
    }

    testing::LookAndLanguage restore;
    std::unique_ptr<QWidget> m_host;
};

TEST_F(GuideMenuRowTest, TheMenuColumnKeepsItsWidthWhileTheTextGrows)
{
    const GuideBlock::MenuItems items{
        QStringLiteral("ミックスダウン"),
        QStringLiteral("すべてのトラックをミックスダウン Ctrl+R ／ 選択中のトラックだけをミックスダウン Ctrl+Alt+R"),
        QStringLiteral("すべてのトラック、または選択中のトラックだけを合成して混ぜます。")};
    struct Case {
        TextScale::Size size;
        double body, caption;
        bool nameWraps;
    };
    for (const Case &c : {Case{TextScale::Size::Large, 15, 14, true},
                          Case{TextScale::Size::XLarge, 17, 16, true},
                          Case{TextScale::Size::Standard, 13, 12, false}}) {
        SCOPED_TRACE(qPrintable(TextScale::rawValue(c.size)));
        TextScale::shared().setSize(c.size);
        GuideMenuRow *row = place(items, 360);
        auto *name = static_cast<GuideBreakingLabel *>(row->menuName());
        // 100, in the unit of the text.
        const int column = 100;
        EXPECT_EQ(row->menuColumnWidth(), column);
        EXPECT_EQ(name->width(), column);
        EXPECT_EQ(name->font().pixelSize(), c.body);
        EXPECT_TRUE(name->font().bold());
        EXPECT_EQ(row->items()->font().pixelSize(), c.body);
        EXPECT_TRUE(row->items()->font().bold());
        EXPECT_EQ(row->description()->font().pixelSize(), c.caption);
        EXPECT_FALSE(row->description()->font().bold());

        // The name wraps inside its column when it is wider than the column,
        // and the right column does not move.
        const bool wider = name->fontMetrics().horizontalAdvance(name->text()) > column;
        EXPECT_EQ(wider, c.nameWraps);
        EXPECT_EQ(name->lineCount(name->width()) > 1, c.nameWraps);
        EXPECT_GE(name->height(), name->heightForWidth(name->width()));
        EXPECT_EQ(row->items()->x(), column + 8);

        // Titles over the description, one point apart, both whole.
        EXPECT_EQ(row->description()->y(), row->items()->geometry().bottom() + 1 + 1);
        for (QLabel *text : {static_cast<QLabel *>(row->items()), static_cast<QLabel *>(row->description())}) {
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << qPrintable(text->objectName());
            EXPECT_LE(text->geometry().right(), row->width() - 1);
        }
        EXPECT_GT(row->items()->height(), row->items()->fontMetrics().height());
    }
}

// A name that is one word wider than the column by itself (a long product
// name in a large text) is broken inside the column rather than cut at its
// edge.
TEST_F(GuideMenuRowTest, AOneWordNameWiderThanTheColumnIsBrokenNotCut)
{
    TextScale::shared().setSize(TextScale::Size::XLarge);
    GuideMenuRow *row = place({QStringLiteral("NEUTRINOSTUDIO"), QStringLiteral("キャラクターを再スキャン Ctrl+Shift+R"),
                               QStringLiteral("歌声モデルの一覧を更新します。")},
                              360);
    auto *name = static_cast<GuideBreakingLabel *>(row->menuName());
    ASSERT_GT(name->fontMetrics().horizontalAdvance(name->text()), row->menuColumnWidth());
    EXPECT_GE(name->lineCount(name->width()), 2);
    EXPECT_GE(name->height(), 2 * name->fontMetrics().height() - 2);
    EXPECT_EQ(name->width(), row->menuColumnWidth());
}

} // namespace
} // namespace orvel
