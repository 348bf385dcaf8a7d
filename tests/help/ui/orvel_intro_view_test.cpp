/*
 * Exercises the introduction page: its text sizes, the fixed 660 by 650 frame, the four scrolling
 * cards, the start button, the colours and the translated texts. The tests reach the page's parts
 * by object name, so renaming an object in the view breaks them. Text size, language and
 * appearance are process-wide settings, and several tests change them while the page is open to
 * check that it follows. Where positions are measured the page is shown first, so that the layout
 * has placed the widgets.
 */
#include "help/ui/orvel_intro_view.h"

#include "base/ui/scroll_more_below.h"
#include "base/ui/studio_label.h"
#include "help/ui/help_view_support.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QScrollArea>

#include <iostream>

namespace orvel {
namespace {

using testing::LookAndLanguage;

class OrvelIntroViewTest : public ::testing::Test {
  protected:
    // Yields null when no QLabel below the view has that name. The callers dereference the result
    // directly, so the names they pass are a precondition.
    QLabel *named(const QWidget &view, const char *name)
    {
        return view.findChild<QLabel *>(QString::fromLatin1(name));
    }
    // GoogleTest builds a new object of this class for each test, so this member is constructed
    // before the test body touches the shared settings and destroyed after it.
    LookAndLanguage restore;
};

TEST_F(OrvelIntroViewTest, TextSizesFollowTheTextSize)
{
    // Expected pixel sizes for each step. From Large to XLarge the name grows by 6 (41 to 47)
    // while the other labels grow by 2, so one common increment would not satisfy the table.
    const struct {
        TextScale::Size size;
        double name, subtitle, badge, cardTitle, cardText, hint;
    } cases[] = {
        {TextScale::Size::Large, 41, 16, 14, 16, 15, 15},
        {TextScale::Size::XLarge, 47, 18, 16, 18, 17, 17},
    };
    for (const auto &c : cases) {
        // Back to Standard before the page is built. Otherwise the second pass would open it at
        // the Large left over from the first.
        TextScale::shared().setSize(TextScale::Size::Standard);
        OrvelIntroView view({});
        // Changing the size while the page is open applies at once.
        TextScale::shared().setSize(c.size);
        EXPECT_EQ(named(view, "productName")->font().pixelSize(), c.name);
        EXPECT_EQ(named(view, "subtitle")->font().pixelSize(), c.subtitle);
        EXPECT_EQ(named(view, "versionBadge")->font().pixelSize(), c.badge);
        EXPECT_EQ(named(view, "footerHint")->font().pixelSize(), c.hint);
        const auto titles = view.findChildren<QLabel *>(QStringLiteral("featureTitle"));
        const auto texts = view.findChildren<QLabel *>(QStringLiteral("featureText"));
        // The counts are asserted first because the loops below would pass without checking
        // anything if the lists were empty.
        ASSERT_EQ(titles.size(), 4);
        ASSERT_EQ(texts.size(), 4);
        for (QLabel *title : titles)
            EXPECT_EQ(title->font().pixelSize(), c.cardTitle);
        for (QLabel *text : texts)
            EXPECT_EQ(text->font().pixelSize(), c.cardText);
    }
}

TEST_F(OrvelIntroViewTest, TheFrameStaysAndNothingIsCutOff)
{
    // Three languages at two sizes give six pages, each built after its settings are in place.
    for (const auto lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En, AppLanguage::Lang::Ko}) {
        for (const auto size : {TextScale::Size::Standard, TextScale::Size::XLarge}) {
            SCOPED_TRACE(AppLanguage::rawValue(lang).toStdString() + " " +
                         TextScale::rawValue(size).toStdString());
            AppLanguage::shared().setLanguage(lang);
            TextScale::shared().setSize(size);
            OrvelIntroView view({});
            testing::showActive(view);
            EXPECT_EQ(view.size(), QSize(660, 650));
            auto *start = view.findChild<QWidget *>(QStringLiteral("startButton"));
            // The button may sit inside nested widgets, so its origin is mapped into the view's
            // coordinates before the two rectangles are compared.
            const QRect button(start->mapTo(&view, QPoint()), start->size());
            EXPECT_TRUE(view.rect().contains(button));
            EXPECT_GE(start->width(), start->sizeHint().width());
            for (QLabel *label : view.findChildren<QLabel *>()) {
                // For a wrapped label the needed height depends on the width the layout gave it. A
                // label lower than heightForWidth() at that width would lose its last lines.
                if (label->wordWrap()) {
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                        << label->text().toStdString();
                }
            }
            // The cards scroll rather than push the footer out.
            QScrollArea *area = view.featureArea()->scrollArea();
            // Overflow is asserted only for English at XLarge. The other combinations may or may
            // not scroll; for them the frame, button and label checks above are what counts.
            if (size == TextScale::Size::XLarge && lang == AppLanguage::Lang::En) {
                EXPECT_GT(area->widget()->height(), area->viewport()->height());
            }
        }
    }
}

// At the standard size a new user sees every card and the button at once,
// each card as tall as its text; a larger size scrolls, and the standard
// size fits again after it. Measured from the laid-out page, so only the
// language's font has to be there: without one the language is left out,
// as fallback glyphs say nothing of the real page.
TEST_F(OrvelIntroViewTest, AtTheStandardSizeTheFourCardsAndTheButtonFitTheFixedPage)
{
    const struct {
        AppLanguage::Lang language;
        QFontDatabase::WritingSystem script;
    } cases[] = {
        {AppLanguage::Lang::Ja, QFontDatabase::Japanese},
        {AppLanguage::Lang::En, QFontDatabase::Latin},
        {AppLanguage::Lang::Zh, QFontDatabase::SimplifiedChinese},
        {AppLanguage::Lang::Ko, QFontDatabase::Korean},
    };
    // Run twice per language, before and after the trip to XLarge. The ASSERT inside returns from
    // this lambda only, so the caller goes on with its remaining steps.
    const auto expectAllShown = [](OrvelIntroView &view) {
        QScrollArea *area = view.featureArea()->scrollArea();
        EXPECT_FALSE(view.featureArea()->hintPresent());
        EXPECT_LE(area->widget()->height(), area->viewport()->height());
        // The visible part of the scroll area in view coordinates. A card can lie inside the
        // scrolled content and still be outside this rectangle.
        const QRect shown(area->viewport()->mapTo(&view, QPoint()), area->viewport()->size());
        auto *start = view.findChild<QWidget *>(QStringLiteral("startButton"));
        EXPECT_TRUE(view.rect().contains(QRect(start->mapTo(&view, QPoint()), start->size())));
        const auto cards = view.findChildren<QWidget *>(QStringLiteral("featureCard"));
        ASSERT_EQ(cards.size(), 4);
        for (QWidget *card : cards) {
            const QRect placed(card->mapTo(&view, QPoint()), card->size());
            EXPECT_TRUE(shown.contains(placed)) << placed.y() << "+" << placed.height() << " in "
                                                << shown.y() << "+" << shown.height();
            // Below the text only the card's own margin (14) and a rounding.
            auto *text = card->findChild<QWidget *>(QStringLiteral("featureText"));
            // What is left under the text: a card 90 high whose text starts at 40 and is 36 high
            // leaves 90 - 76 = 14. Anything from 11 to 17 passes, so a card stretched well beyond
            // its text fails.
            EXPECT_NEAR(card->height() - (text->mapTo(card, QPoint()).y() + text->height()), 14, 3);
            EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
        }
    };
    const auto settle = [] {
        // Handling one layout event can post another, so one round may leave the geometry half
        // updated. The count is fixed, which keeps the wait bounded.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(AppLanguage::rawValue(c.language).toStdString());
        // Only this language is passed over. GTEST_SKIP() would leave the whole test and drop the
        // languages after it.
        if (QFontDatabase::families(c.script).isEmpty()) {
            std::cout << "[ SKIPPED  ] no font for "
                      << AppLanguage::rawValue(c.language).toStdString() << std::endl;
            continue;
        }
        AppLanguage::shared().setLanguage(c.language);
        TextScale::shared().setSize(TextScale::Size::Standard);
        OrvelIntroView view({});
        testing::showActive(view);
        settle();
        expectAllShown(view);

        // The same open page is enlarged and then set back, so the second expectAllShown() also
        // proves that nothing of the larger layout remains.
        TextScale::shared().setSize(TextScale::Size::XLarge);
        settle();
        QScrollArea *area = view.featureArea()->scrollArea();
        EXPECT_GT(area->widget()->height(), area->viewport()->height());
        EXPECT_TRUE(view.featureArea()->hintPresent());

        TextScale::shared().setSize(TextScale::Size::Standard);
        settle();
        expectAllShown(view);
    }
}

TEST_F(OrvelIntroViewTest, TheStartButtonIsReadOutByItsText)
{
    int finished = 0;
    OrvelIntroView view([&] { ++finished; });
    auto *start = view.findChild<QWidget *>(QStringLiteral("startButton"));
    // The interface is fetched once and kept. The later checks therefore show that it reports the
    // button's current text and not the one it had at the start.
    QAccessibleInterface *readOut = QAccessible::queryAccessibleInterface(start);
    ASSERT_TRUE(readOut);
    EXPECT_EQ(readOut->role(), QAccessible::Button);
    EXPECT_EQ(readOut->text(QAccessible::Name), QStringLiteral("はじめる"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // The Japanese text doubles as the lookup key for the translation. If no translation were
    // found and the key came back, this check alone could still pass, which is why the next one
    // demands a different text.
    EXPECT_EQ(readOut->text(QAccessible::Name), AppLanguage::shared().localized(QStringLiteral("はじめる")));
    EXPECT_NE(readOut->text(QAccessible::Name), QStringLiteral("はじめる"));
    readOut->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(finished, 1);
}

TEST_F(OrvelIntroViewTest, ReturnStartsOncePerPress)
{
    int calls = 0;
    OrvelIntroView view([&] { ++calls; });
    testing::showActive(view);
    // keyClick() sends a press and a release. The exact totals catch a start that fires on both,
    // and the second key shows that the callback is not limited to one call.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(calls, 2);
    view.findChild<QAbstractButton *>(QStringLiteral("startButton"))->click();
    EXPECT_EQ(calls, 3);
}

TEST_F(OrvelIntroViewTest, BackgroundAndFooterColours)
{
    const struct {
        Appearance appearance;
        QColor background, footer;
    } cases[] = {
        {Appearance::Dark, QColor(0x1E, 0x1E, 0x25), QColor(0x2B, 0x2B, 0x34)},
        {Appearance::Light, QColor(0xF4, 0xF4, 0xF7), QColor(0xEC, 0xEC, 0xF0)},
    };
    for (const auto &c : cases) {
        StudioLook::setAppearance(c.appearance);
        OrvelIntroView view({});
        testing::showActive(view);
        const QImage image = testing::renderWidget(view);
        // Three samples close to the left edge, away from the content: top, bottom and middle. In
        // an image 650 pixels high the last two are rows 647 and 325, so only the one near the
        // bottom falls in the footer.
        EXPECT_EQ(image.pixelColor(3, 3), c.background);
        EXPECT_EQ(image.pixelColor(3, image.height() - 3), c.footer);
        EXPECT_EQ(image.pixelColor(4, image.height() / 2), c.background);
    }
}

TEST_F(OrvelIntroViewTest, NameAndVersionAreTheSameInEveryLanguage)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    OrvelIntroView view({});
    const QString version = named(view, "versionBadge")->text();
    EXPECT_TRUE(version.startsWith(QStringLiteral("Version ")));
    // Kept as the counter-check: the hint has to change with the language, which proves that the
    // switch reached the page while the name and version stayed.
    const QString japaneseHint = named(view, "footerHint")->text();
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(named(view, "productName")->text(), QStringLiteral("Orvel"));
    EXPECT_EQ(named(view, "versionBadge")->text(), version);
    EXPECT_NE(named(view, "footerHint")->text(), japaneseHint);
    EXPECT_EQ(testing::japaneseLeft(view, {}), QStringList());
    // The synthesis card names the shortcut as this desktop writes it.
    bool named_ = false;
    // One matching card is enough. The trailing underscore keeps the flag from hiding the
    // fixture's named() helper.
    for (QLabel *text : view.findChildren<QLabel *>(QStringLiteral("featureText")))
        named_ = named_ || text->text().startsWith(QKeySequence(Qt::CTRL | Qt::Key_R).toString(
                                                       QKeySequence::NativeText));
    EXPECT_TRUE(named_);
}

} // namespace
} // namespace orvel
