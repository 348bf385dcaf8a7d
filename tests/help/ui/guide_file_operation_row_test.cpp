/*
 * Checks the file operation rows of the guide, which show a title, a shortcut and a description
 * side by side. Page builds three sample rows in one shown column, and the first two tests measure
 * their labels at different text sizes. The last test takes the import row from the guide's own
 * content and looks at its wording with and without format names. Labels are reached by object
 * name through part().
 */
#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "help/ui/guide_file_operation_row.h"

#include <QVBoxLayout>

namespace orvel {
namespace {

using testing::settle;

class GuideFileOperationRowTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

// Finds the first file operation whose text holds the %@ placeholder for the formats. If the
// content did not load, get_if gives null and the search is skipped, so both that and a missing
// row end in the failure below with an empty block.
GuideBlock importRow()
{
    const auto result = GuideContent::load(GuideSection::Files);
    if (const auto *content = std::get_if<GuideSectionContent>(&result))
        for (const GuideBlock &block : content->blocks)
            if (block.kind == GuideBlock::Kind::FileOperation && block.text.contains(QStringLiteral("%@")))
                return block;
    ADD_FAILURE() << "no import row";
    return {};
}

// The labels of a row share one class, so the object name is what tells them apart.
StudioLabel *part(QWidget *row, const char *name)
{
    auto *label = row->findChild<StudioLabel *>(QString::fromLatin1(name));
    EXPECT_TRUE(label) << name;
    return label;
}

// The tests pick rows by index, so their order matters: row 1 has the longest shortcut and row 2
// the title that is too long for its column. The rows are children of the widget, which deletes
// them.
struct Page {
    QWidget widget;
    QList<GuideFileOperationRow *> rows;

    Page()
    {
        auto *column = new QVBoxLayout(&widget);
        for (const auto &[title, shortcut] :
             {std::pair{"新しい曲", "Ctrl+Alt+N"}, std::pair{"スナップショット保存", "Ctrl+Shift+S"},
              std::pair{"とても長い操作の名前は題の列の幅を超えて次の行へ折り返されます", "–"}}) {
            rows << new GuideFileOperationRow(QString::fromUtf8(title), QString::fromUtf8(shortcut),
                                              QStringLiteral("空の曲を作ります。"), &widget);
            column->addWidget(rows.last());
        }
        widget.resize(900, 400);
        widget.show();
        // Widths and positions are only worth reading once the layout has settled, so the
        // constructor does this for every test.
        settle(widget);
    }
};

TEST_F(GuideFileOperationRowTest, ColumnsFollowTheTextSize)
{
    struct Case {
        TextScale::Size size;
        int title;
        double points;
    };
    // The title column gains 24 for every 2 pixels of font size: 160 at 13, 184 at 15 and 208 at
    // 17.
    for (const Case c : {Case{TextScale::Size::Standard, 160, 13}, Case{TextScale::Size::Large, 184, 15},
                         Case{TextScale::Size::XLarge, 208, 17}}) {
        SCOPED_TRACE(c.title);
        TextScale::shared().setSize(c.size);
        Page page;
        // A width is never negative, so -1 means that no row has been measured. The first row sets
        // both values and the later ones are held against them.
        int shortcutWidth = -1, detailX = -1;
        for (GuideFileOperationRow *row : page.rows) {
            StudioLabel *title = part(row, "operationTitle");
            StudioLabel *shortcut = part(row, "operationShortcut");
            StudioLabel *detail = part(row, "operationDescription");
            EXPECT_EQ(title->width(), c.title);
            EXPECT_EQ(shortcut->font().pixelSize(), c.points);
            // One shortcut column for every row, so the descriptions line up.
            if (shortcutWidth < 0) {
                shortcutWidth = shortcut->width();
                detailX = detail->x();
            }
            EXPECT_EQ(shortcut->width(), shortcutWidth);
            EXPECT_EQ(detail->x(), detailX);
        }
        // The minimum is only a lower bound, and the longest shortcut must also fit without being
        // cut.
        EXPECT_GE(shortcutWidth, GuideFileOperationRow::kMinimumShortcutWidth);
        StudioLabel *widest = part(page.rows[1], "operationShortcut");
        EXPECT_GE(widest->width(), widest->fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Shift+S")));
        // A title longer than its column wraps inside it.
        StudioLabel *longTitle = part(page.rows[2], "operationTitle");
        // Two line heights prove that the title wrapped, and the check against heightForWidth
        // proves that none of its lines is cut off.
        EXPECT_GE(longTitle->height(), 2 * longTitle->fontMetrics().lineSpacing());
        EXPECT_GE(longTitle->height(), longTitle->heightForWidth(longTitle->width()));
    }
}

TEST_F(GuideFileOperationRowTest, TheShortcutColumnGrowsWithTheTextSizeWhileShown)
{
    TextScale::shared().setSize(TextScale::Size::Standard);
    Page page;
    StudioLabel *widest = part(page.rows[1], "operationShortcut");
    const int before = widest->width();
    // The size changes while the rows are on screen, so the existing labels must be measured
    // again. Row 0 has a shorter shortcut and still has to follow the width of row 1.
    TextScale::shared().setSize(TextScale::Size::XLarge);
    settle(page.widget);
    EXPECT_GT(widest->width(), before);
    EXPECT_GE(widest->width(), widest->fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_EQ(part(page.rows[0], "operationShortcut")->width(), widest->width());
    EXPECT_EQ(part(page.rows[0], "operationTitle")->width(), 208);
}

TEST_F(GuideFileOperationRowTest, TheImportRowNamesFormatsOnlyWhenThereAreSome)
{
    const GuideBlock block = importRow();
    for (AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En}) {
        AppLanguage::shared().setLanguage(lang);
        // Both rows come from the same block and differ only in the list of formats, so any
        // difference in the text comes from that list.
        GuideFileOperationRow plain(block.title, block.key, block.text);
        GuideFileOperationRow named(block.title, block.key, block.text,
                                    {QStringLiteral("A"), QStringLiteral("B")});
        const QString plainText = part(&plain, "operationDescription")->text();
        const QString namedText = part(&named, "operationDescription")->text();
        SCOPED_TRACE(qPrintable(plainText));
        EXPECT_FALSE(plainText.contains(QStringLiteral("%@")));
        EXPECT_FALSE(plainText.contains(QStringLiteral("A / B")));
        EXPECT_TRUE(namedText.contains(QStringLiteral("A / B")));
        // The formats are added behind the plain description. "A / B" is only 5 characters long,
        // so a gain of more than 10 shows that the names come with words around them.
        EXPECT_TRUE(namedText.startsWith(plainText));
        EXPECT_GT(namedText.size(), plainText.size() + 10);
        EXPECT_EQ(part(&plain, "operationShortcut")->text(), QStringLiteral("Ctrl+O"));
    }
    // The description follows a change of language while shown.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    // This row is built in Japanese and kept through the switch, unlike the rows above, which are
    // made anew for each language. Its title must change along with the description.
    GuideFileOperationRow row(block.title, block.key, block.text);
    const QString japanese = part(&row, "operationDescription")->text();
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ko);
    EXPECT_NE(part(&row, "operationDescription")->text(), japanese);
    EXPECT_FALSE(testing::hasJapanese(part(&row, "operationTitle")->text()));
}

} // namespace
} // namespace orvel
