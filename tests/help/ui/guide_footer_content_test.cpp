/*
 * Checks the foot of the help page on a fully built OrvelHelpContentView: the tagline's text, the
 * layout of the rights card and footer, and their colours in both looks. The tests set the shared
 * language, text size or look first and then build a page. Where positions or pixels matter,
 * showWhole first gives the page its full height.
 */
#include "guide_view_support.h"

#include "base/ui/studio_credit_view.h"
#include "base/ui/studio_label.h"
#include "help/ui/guide_credit_card.h"
#include "help/ui/guide_footer_content.h"

namespace orvel {
namespace {

using testing::settle;

class GuideFooterContentTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

// The whole page at a column's width, as tall as its content.
void showWhole(OrvelHelpContentView &page)
{
    // The height of 100 is only a start: the page has to be shown and settled at its real width
    // before heightForWidth is asked for the final height.
    page.resize(760, 100);
    page.show();
    settle(page);
    page.resize(760, page.heightForWidth(760));
    settle(page);
    // Still equal after the second settle, so the height did not change again once applied. A
    // failure here returns from this helper only; the calling test goes on.
    ASSERT_EQ(page.height(), page.heightForWidth(760));
}

StudioLabel *tagline(const OrvelHelpContentView &page)
{
    // The search covers all descendants of the footer and gives null when none has this object
    // name.
    return page.footer()->findChild<StudioLabel *>(QStringLiteral("guideFooterTagline"));
}

TEST_F(GuideFooterContentTest, TheTaglineIsEnglishInEveryLanguage)
{
    for (AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En,
                                   AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        AppLanguage::shared().setLanguage(lang);
        OrvelHelpContentView page;
        ASSERT_TRUE(tagline(page));
        EXPECT_EQ(tagline(page)->text(),
                  QStringLiteral("Orvel — Singing voice synthesis powered by NEUTRINO"));
        // Equal text alone would not tell a fixed string from a looked-up one whose translation
        // happens to match.
        EXPECT_FALSE(tagline(page)->isLookedUp());
    }
    // A page built in one language keeps it through a switch, too.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    OrvelHelpContentView page;
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ko);
    EXPECT_EQ(tagline(page)->text(), GuideFooterContent::tagline());
}

TEST_F(GuideFooterContentTest, ThePageEndsWithTheRightsAndTheFooterCreditingTwice)
{
    TextScale::shared().setSize(TextScale::Size::XLarge);
    OrvelHelpContentView page;
    showWhole(page);

    // The rights section is the last block, the footer straight after it.
    QWidget *rights = page.block(GuideSection::Rights);
    QWidget *footer = page.footer();
    // Compares each other section with the rights block, so the check does not depend on the order
    // allCases() gives.
    for (GuideSection section : GuideSections::allCases())
        if (section != GuideSection::Rights)
            EXPECT_LT(page.block(section)->y(), rights->y());
    // QRect::bottom() is top + height - 1, so the + 1 gives the first pixel row below the block;
    // the spacing is counted from there.
    EXPECT_EQ(footer->y(), rights->geometry().bottom() + 1 + OrvelHelpContentView::kBlockSpacing);

    // Exactly two in the whole page, so the card's and the footer's credits below account for
    // both.
    const QList<StudioCreditView *> credits = page.findChildren<StudioCreditView *>();
    ASSERT_EQ(credits.size(), 2);
    auto *card = rights->findChild<GuideCreditCard *>();
    ASSERT_TRUE(card);
    StudioCreditView *first = card->credit();
    StudioCreditView *second = footer->findChild<StudioCreditView *>();
    ASSERT_TRUE(second);
    EXPECT_EQ(first->logo()->size(), QSize(34, 34));
    EXPECT_EQ(second->logo()->size(), QSize(30, 30));
    // The card's credit leads, padded 10 inside the card; the footer's is
    // centred in the column.
    EXPECT_EQ(first->geometry(), card->rect().adjusted(10, 10, -10, -10));
    EXPECT_EQ(first->logo()->x(), 0);
    EXPECT_EQ(card->x(), 0);
    // The credit view may be wider than what it shows, so the centre is taken from the logo and
    // link together. The tolerance of 2 absorbs integer halving.
    const QRect shown = second->logo()->geometry().united(second->link()->geometry());
    EXPECT_NEAR(second->mapTo(footer, shown.center()).x(), footer->width() / 2, 2);

    auto *rule = footer->findChild<QWidget *>(QStringLiteral("guideFooterRule"));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->height(), 1);
    EXPECT_EQ(rule->width(), footer->width());
    EXPECT_EQ(rule->y(), 16);
    // With the rule at 16 and 1 high, bottom() is 16, so the credit starts at 16 + 1 + 12 = 29.
    EXPECT_EQ(second->y(), rule->geometry().bottom() + 1 + 12);
    StudioLabel *line = tagline(page);
    EXPECT_EQ(line->font().pixelSize(), 16);
    EXPECT_NEAR(line->mapTo(footer, line->rect().center()).x(), footer->width() / 2, 2);
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()));
}

TEST_F(GuideFooterContentTest, CardAndRuleFollowTheLook)
{
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        OrvelHelpContentView page;
        showWhole(page);
        // Read after setAppearance, because the colour depends on the current look.
        const QColor backdrop = StudioLook::color(StudioColor::StudioBackground);

        auto *card = page.block(GuideSection::Rights)->findChild<GuideCreditCard *>();
        ASSERT_TRUE(card);
        const QImage cardImage = testing::renderOver(*card, backdrop);
        // Four pixels down is above the credit, which starts at 10, so this point shows the card's
        // fill alone.
        EXPECT_TRUE(testing::near(cardImage.pixelColor(card->width() / 2, 4),
                                  StudioLook::color(StudioColor::StudioRaised)));
        // The corner is rounded off.
        EXPECT_TRUE(testing::near(cardImage.pixelColor(0, 0), backdrop));

        auto *rule = page.footer()->findChild<QWidget *>(QStringLiteral("guideFooterRule"));
        // The rule is rendered on the backdrop, so the expected fill is laid over the same
        // backdrop before comparing. Row 0 is the rule's only row.
        const QImage ruleImage = testing::renderOver(*rule, backdrop);
        EXPECT_TRUE(testing::near(
            ruleImage.pixelColor(rule->width() / 2, 0),
            testing::over(StudioLook::color(StudioColor::StudioSubtleFill), backdrop)));

        EXPECT_EQ(tagline(page)->palette().color(QPalette::WindowText),
                  StudioLook::color(StudioColor::StudioTextTertiary));
    }
}

} // namespace
} // namespace orvel
