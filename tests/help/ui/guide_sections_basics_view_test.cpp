// The first five sections of the guide as the reader sees them: the
// syllable tiles of the lyrics example, the tool rows with their symbols and
// key caps, the screenshots at the page's width and the lyrics tip box, each
// built alone and inside the page.
#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_picture.h"
#include "help/ui/guide_syllable_example.h"
#include "help/ui/guide_syllable_tile.h"
#include "help/ui/guide_tool_row.h"

namespace orvel {
namespace {

using testing::near;
using testing::over;
using testing::renderOver;
using testing::settle;

class GuideSectionsBasicsViewTest : public ::testing::Test {
  protected:
    // The tests change the shared text size, appearance and language and hold no code to put them
    // back; they rely on this member for that. gtest builds a new fixture for each test, so it
    // lives just as long as one test.
    testing::LookAndLanguage restore;
};

// One section's blocks alone in a column, as the page builds them.
std::unique_ptr<QWidget> sectionAlone(GuideSection section, int width)
{
    auto column = std::make_unique<QWidget>();
    // The layout is installed on the column, so each row added below becomes the column's child
    // and is freed with it; a caller has nothing to hold but the returned pointer.
    auto *rows = new QVBoxLayout(column.get());
    rows->setContentsMargins(0, 0, 0, 0);
    const auto result = GuideContent::load(section);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // When loading fails the test is marked as failed, get_if below yields null, and the caller
    // receives an empty column.
    EXPECT_TRUE(std::holds_alternative<GuideSectionContent>(result));
    if (const auto *content = std::get_if<GuideSectionContent>(&result))
        for (const GuideBlock &block : content->blocks)
            if (QWidget *row = OrvelHelpContentView::makeBlock(block, nullptr))
                rows->addWidget(row);
    // heightForWidth gives -1 when nothing in the layout depends on its width; the size hint then
    // stands in. Otherwise the column takes the height for this exact width, which gives wrapped
    // rows their full room.
    column->resize(width, column->heightForWidth(width) > 0 ? column->heightForWidth(width)
                                                            : column->sizeHint().height());
    column->show();
    settle(*column);
    return column;
}

// Indexed together with the point lists in the tests below: entry i here belongs to entry i there,
// so a new size or another order means changing those lists and the loop bounds of 3 too.
const TextScale::Size kSizes[] = {TextScale::Size::Standard, TextScale::Size::Large,
                                  TextScale::Size::XLarge};

// Sets each size before building the widgets, so this checks what is built at a size, not a change
// made while shown. A tile can come out right alone and still be squeezed by the page's layout,
// hence both roots.
TEST_F(GuideSectionsBasicsViewTest, SyllableTilesKeepTheirFramesWhileTheCharactersGrow)
{
    const double characterPoints[] = {13, 15, 17};
    for (int i = 0; i < 3; ++i) {
        TextScale::shared().setSize(kSizes[i]);
        SCOPED_TRACE(i);
        std::unique_ptr<QWidget> alone = sectionAlone(GuideSection::Lyrics, 700);
        auto view = std::make_unique<OrvelHelpView>(std::function<void()>());
        view->resize(1160, 860);
        view->show();
        settle(*view);
        for (QWidget *root : {alone.get(), static_cast<QWidget *>(view->page())}) {
            const auto tiles = root->findChildren<GuideSyllableTile *>();
            // findChildren searches the whole tree below the root, so for the page this also says
            // that no other section holds a syllable tile. The count must be right before the
            // tiles are indexed below.
            ASSERT_EQ(tiles.size(), 4);
            QStringList characters;
            for (int position = 0; position < 4; ++position) {
                GuideSyllableTile *tile = tiles[position];
                characters << tile->character();
                // The last tile, for the long vowel mark, is 72 wide against 44 for the others.
                // These numbers do not depend on the text size, while the font checked next goes
                // from 13 to 15 to 17 pixels.
                EXPECT_EQ(tile->size(), position == 3 ? QSize(72, 26) : QSize(44, 26));
                EXPECT_EQ(tile->characterFont().pixelSize(), characterPoints[i]);
                EXPECT_TRUE(tile->characterFont().bold());
            }
            EXPECT_EQ(characters.join(QString()), QStringLiteral("さくらー"));
            // The tiles stand at the left, 6 points apart.
            EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, 6);
            auto *example = root->findChild<GuideSyllableExample *>();
            ASSERT_TRUE(example);
            EXPECT_EQ(tiles[0]->x(), 11);
            EXPECT_EQ(example->caption()->font().pixelSize(), characterPoints[i] - 1);
        }
    }
}

// Builds the example by hand with the four characters, paints it over a loud backdrop and compares
// single pixels with colours worked out from the theme. The appearance is set before the widget is
// built.
TEST_F(GuideSectionsBasicsViewTest, TheLongVowelTileIsPalerInBothThemes)
{
    const QColor backdrop(255, 0, 255);
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        GuideSyllableExample example({QStringLiteral("さ"), QStringLiteral("く"),
                                      QStringLiteral("ら"), QStringLiteral("ー")},
                                     QStringLiteral("説明"));
        example.resize(500, example.heightForWidth(500) > 0 ? example.heightForWidth(500)
                                                            : example.sizeHint().height());
        example.show();
        settle(example);
        const QImage image = renderOver(example, backdrop);
        const QColor card = StudioLook::color(StudioColor::StudioPanel);
        QColor accent = StudioLook::color(StudioColor::StudioAccent);
        const auto tiles = example.tiles();
        ASSERT_EQ(tiles.size(), 4);
        // Inside the tile's left edge, clear of its border and its character.
        const auto fillOf = [&](GuideSyllableTile *tile) {
            // The tile's x and y count from its parent but are used as image coordinates here,
            // which holds while the tiles sit directly in the example. 13 down is the middle of a
            // 26-high tile.
            return image.pixelColor(tile->x() + 3, tile->y() + 13);
        };
        for (int position = 0; position < 3; ++position)
            EXPECT_TRUE(near(fillOf(tiles[position]), accent)) << position;
        // The fourth tile is the accent at 55 percent laid on the card. If a channel is 200 in the
        // accent and 40 in the card, the result is 110 + 18 = 128. The change comes after the loop
        // above, which needs the full accent.
        accent.setAlphaF(0.55f);
        EXPECT_TRUE(near(fillOf(tiles[3]), over(accent, card)));
        // Matching the mix would prove little if accent and card were nearly the same colour, so
        // the fourth tile must also differ from the first.
        EXPECT_FALSE(near(fillOf(tiles[3]), fillOf(tiles[0]), 12));
        // The card behind them.
        EXPECT_TRUE(near(image.pixelColor(4, example.height() / 2), card));
    }
}

TEST_F(GuideSectionsBasicsViewTest, ToolSymbolsGrowInAFixedColumnAndEveryKeyHasACap)
{
    // Expected symbol heights for the entries of kSizes. The column around the symbol stays 28
    // wide for all three, so even the largest symbol must not push the names aside.
    const double symbolPoints[] = {18, 21, 23};
    for (int i = 0; i < 3; ++i) {
        TextScale::shared().setSize(kSizes[i]);
        SCOPED_TRACE(i);
        std::unique_ptr<QWidget> alone = sectionAlone(GuideSection::Tools, 800);
        auto view = std::make_unique<OrvelHelpView>(std::function<void()>());
        view->resize(1160, 860);
        view->show();
        settle(*view);
        for (QWidget *root : {alone.get(), static_cast<QWidget *>(view->page())}) {
            const auto rows = root->findChildren<GuideToolRow *>();
            ASSERT_EQ(rows.size(), 6);
            QStringList keys;
            for (GuideToolRow *row : rows) {
                SymbolLabel *symbol = row->symbol();
                EXPECT_EQ(symbol->width(), 28);
                // The device-independent size divides out the pixel ratio, so the expected 18, 21
                // or 23 holds on high-density screens as well.
                EXPECT_EQ(symbol->pixmap().deviceIndependentSize().height(), symbolPoints[i]);
                QWidget *cap = row->findChild<QWidget *>(QStringLiteral("keyCap"));
                ASSERT_TRUE(cap);
                EXPECT_TRUE(cap->isVisibleTo(root));
                EXPECT_GT(cap->width(), 10);
                EXPECT_GT(cap->height(), 10);
                auto *key = cap->findChild<StudioLabel *>(QStringLiteral("keyCapText"));
                ASSERT_TRUE(key);
                EXPECT_FALSE(key->isLookedUp());
                keys << key->text();
                // The name and detail start 10 points right of the column.
                QWidget *label = row->findChild<QWidget *>(QStringLiteral("guideToolLabel"));
                ASSERT_TRUE(label);
                EXPECT_EQ(label->x(), 28 + 10);
            }
            // The last two rows have a cap without text, yet the size checks above apply to them
            // too, so an empty cap must not collapse.
            EXPECT_EQ(keys,
                      (QStringList{QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("D"),
                                   QStringLiteral("F"), QString(), QString()}));
        }
    }
}

TEST_F(GuideSectionsBasicsViewTest, KeyCapsReadTheSameInEveryLanguage)
{
    for (AppLanguage::Lang lang :
         {AppLanguage::Lang::En, AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        AppLanguage::shared().setLanguage(lang);
        std::unique_ptr<QWidget> tools = sectionAlone(GuideSection::Tools, 800);
        QStringList keys;
        QStringList names;
        for (GuideToolRow *row : tools->findChildren<GuideToolRow *>()) {
            keys << row->findChild<QLabel *>(QStringLiteral("keyCapText"))->text();
            names << row->findChild<QLabel *>(QStringLiteral("toolName"))->text();
        }
        EXPECT_EQ(keys.mid(0, 4), (QStringList{QStringLiteral("A"), QStringLiteral("S"),
                                               QStringLiteral("D"), QStringLiteral("F")}));
        ASSERT_EQ(names.size(), 6);
        for (const QString &name : names)
            EXPECT_FALSE(testing::hasJapanese(name)) << qPrintable(name);
    }
}

TEST_F(GuideSectionsBasicsViewTest, PicturesKeepTheirAspectRatioAtEveryWidth)
{
    for (int width : {820, 1600}) {
        SCOPED_TRACE(width);
        std::unique_ptr<QWidget> alone = sectionAlone(GuideSection::Diagram, width);
        const auto pictures = alone->findChildren<GuidePicture *>();
        ASSERT_EQ(pictures.size(), 3);
        for (GuidePicture *picture : pictures) {
            SCOPED_TRACE(qPrintable(picture->name()));
            ASSERT_TRUE(picture->hasImage());
            const QSize image = picture->imageSize();
            EXPECT_LE(image.width(), 1600);
            EXPECT_EQ(picture->width(), width);
            // An image of 1600 x 900 at width 820 should be 461.25 high; widget heights are whole
            // numbers, so 461 and 462 both pass within the tolerance of 1.
            const double expected = double(width) * image.height() / image.width();
            EXPECT_NEAR(picture->height(), expected, 1.0);
        }
    }
    // Inside the page, at the smallest window, the picture fills the
    // section's width.
    OrvelHelpView view({});
    view.resize(820, 540);
    view.show();
    settle(view);
    QWidget *diagram = view.page()->block(GuideSection::Diagram);
    for (GuidePicture *picture : diagram->findChildren<GuidePicture *>()) {
        EXPECT_EQ(picture->width(), diagram->width());
        EXPECT_NEAR(picture->height(),
                    double(picture->width()) * picture->imageSize().height() /
                        picture->imageSize().width(),
                    1.0);
    }
}

TEST_F(GuideSectionsBasicsViewTest, PictureCornersAreClippedAndBordered)
{
    const QColor backdrop(255, 0, 255);
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        GuidePicture picture(QStringLiteral("GuideEditor"), 8);
        ASSERT_TRUE(picture.hasImage());
        picture.resize(820, picture.heightForWidth(820));
        picture.show();
        settle(picture);
        const QImage image = renderOver(picture, backdrop);
        // The corner outside the rounding shows what lies behind.
        EXPECT_TRUE(near(image.pixelColor(0, 0), backdrop));
        // The border runs along the edge.
        EXPECT_TRUE(near(image.pixelColor(picture.width() / 2, 0),
                         StudioLook::color(StudioColor::StudioHairline), 40));
    }
}

TEST_F(GuideSectionsBasicsViewTest, AMissingPictureTakesNoRoom)
{
    GuidePicture picture(QStringLiteral("NoSuchPicture"), 8);
    EXPECT_FALSE(picture.hasImage());
    // A layout that asks for the height at a width gets 0, so a missing picture leaves no hole in
    // the column.
    EXPECT_EQ(picture.heightForWidth(820), 0);
    EXPECT_EQ(picture.sizeHint().height(), 0);
    // Drawing it shows nothing and does not fail.
    picture.resize(820, 10);
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image;
    // that background could otherwise cover the transparent fill and fail the alpha check although
    // no picture was drawn.
    picture.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(410, 5).alpha(), 0);
}

TEST_F(GuideSectionsBasicsViewTest, TheParticleTipIsYellowInBothThemes)
{
    const QColor backdrop(255, 0, 255);
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        std::unique_ptr<QWidget> lyrics = sectionAlone(GuideSection::Lyrics, 700);
        QWidget *tip = lyrics->findChild<QWidget *>(QStringLiteral("guideCallout"));
        ASSERT_TRUE(tip);
        const QImage image = renderOver(*tip, backdrop);
        QColor yellow = StudioLook::color(StudioColor::SystemYellow);
        // The box is 8 percent of the yellow on the backdrop: for a yellow whose green is 200, the
        // backdrop's green of 0 becomes 16. The pixel compared lies 6 from the right edge at half
        // height.
        yellow.setAlphaF(0.08f);
        EXPECT_TRUE(
            near(image.pixelColor(tip->width() - 6, tip->height() / 2), over(yellow, backdrop)));
        auto *symbol = tip->findChild<SymbolLabel *>(QStringLiteral("calloutIcon"));
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->symbol(), QStringLiteral("lightbulb.fill"));
        EXPECT_EQ(symbol->colorRole(), StudioColor::SystemYellow);
    }
}

} // namespace
} // namespace orvel
