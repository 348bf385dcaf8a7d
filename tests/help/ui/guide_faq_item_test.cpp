/*
 * Checks the question and answer pairs of the guide, both on a full help page and alone in a
 * narrow column. The page tests cover the texts in four languages, the spacing and the colours,
 * and the narrow one covers fonts and wrapping. Language, text size and look are shared by the
 * whole program, so each test sets what it needs before it builds its widgets.
 */
#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "help/ui/guide_faq_item.h"

namespace orvel {
namespace {

using testing::settle;

class GuideFAQItemTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

TEST_F(GuideFAQItemTest, MarkersStayQAndAInEveryLanguage)
{
    for (AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En,
                                   AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        SCOPED_TRACE(qPrintable(AppLanguage::rawValue(lang)));
        AppLanguage::shared().setLanguage(lang);
        OrvelHelpContentView page;
        const QList<GuideFAQItem *> items =
            page.block(GuideSection::Faq)->findChildren<GuideFAQItem *>();
        ASSERT_EQ(items.size(), 14);
        for (GuideFAQItem *item : items) {
            EXPECT_EQ(item->questionMarker()->text(), QStringLiteral("Q"));
            EXPECT_EQ(item->answerMarker()->text(), QStringLiteral("A"));
            // The letters must not go through the translation table at all, so no entry there can
            // change them.
            EXPECT_FALSE(item->questionMarker()->isLookedUp());
            EXPECT_FALSE(item->answerMarker()->isLookedUp());
            // source() is the Japanese text that serves as the key, and text() is what the label
            // shows. Comparing both with the table also catches a label left in an earlier
            // language.
            const QString question = item->question()->source();
            EXPECT_EQ(item->question()->text(), AppLanguage::shared().localized(question));
            EXPECT_EQ(item->answer()->text(),
                      AppLanguage::shared().localized(item->answer()->source()));
            // An entry missing from the table would come back as its source and pass the checks
            // above, so a real translation is asked for here.
            if (lang != AppLanguage::Lang::Ja) {
                EXPECT_NE(item->question()->text(), question);
                EXPECT_NE(item->answer()->text(), item->answer()->source());
            }
        }
    }
}

TEST_F(GuideFAQItemTest, LongTextsWrapBesideMarkersAtTheTop)
{
    TextScale::shared().setSize(TextScale::Size::XLarge);
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Repeating the texts four times makes them far too long for one line in a column 260 wide.
    auto *item = new GuideFAQItem(QStringLiteral("漢字やローマ字を入れてしまいました。").repeated(4),
                                  QStringLiteral("いちばん確実なのは、最初からひらがなで入力することです。")
                                      .repeated(4));
    layout->addWidget(item);
    // The stretch takes the spare part of the 800 in height, so the item is not pulled taller than
    // its text needs.
    layout->addStretch(1);
    column.resize(260, 800);
    column.show();
    settle(column);

    EXPECT_EQ(item->questionMarker()->font().pixelSize(), 17);
    EXPECT_EQ(item->question()->font().pixelSize(), 17);
    EXPECT_EQ(item->answerMarker()->font().pixelSize(), 17);
    EXPECT_EQ(item->answer()->font().pixelSize(), 16);
    EXPECT_TRUE(item->questionMarker()->font().bold());
    EXPECT_TRUE(item->question()->font().bold());
    EXPECT_FALSE(item->answer()->font().bold());

    for (auto [marker, text] : {std::pair{item->questionMarker(), item->question()},
                                std::pair{item->answerMarker(), item->answer()}}) {
        // The whole text shows, over several lines, beside its marker's top.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        // A marker is one line high, so more than three times its height proves that the text has
        // wrapped.
        EXPECT_GT(text->height(), 3 * marker->height());
        EXPECT_EQ(marker->y(), text->y());
        // QRect::right() is the last column inside the rectangle, so 1 is added to reach the true
        // edge and 6 is the gap. A marker at 0 that is 12 wide has right() 11, which puts the text
        // at 18.
        EXPECT_EQ(text->x(), marker->geometry().right() + 1 + 6);
    }
    // The same rule holds downwards, with a gap of 3 between question and answer.
    EXPECT_EQ(item->answer()->y(), item->question()->geometry().bottom() + 1 + 3);
}

TEST_F(GuideFAQItemTest, QuestionsStandTwelveApartInTheirColours)
{
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        OrvelHelpContentView page;
        page.resize(700, 4000);
        page.show();
        settle(page);
        const QList<GuideFAQItem *> items =
            page.block(GuideSection::Faq)->findChildren<GuideFAQItem *>();
        ASSERT_EQ(items.size(), 14);
        for (qsizetype i = 1; i < items.size(); ++i)
            EXPECT_EQ(items[i]->y(), items[i - 1]->geometry().bottom() + 1 + 12);
        // QLabel draws its text in the palette's WindowText colour, so this reads the colour
        // actually set on the label.
        const auto colour = [](QLabel *label) {
            return label->palette().color(QPalette::WindowText);
        };
        GuideFAQItem *item = items.first();
        EXPECT_EQ(colour(item->questionMarker()), StudioLook::color(StudioColor::StudioAccent));
        EXPECT_EQ(colour(item->question()), StudioLook::color(StudioColor::StudioText));
        EXPECT_EQ(colour(item->answerMarker()), StudioLook::color(StudioColor::StudioTextTertiary));
        EXPECT_EQ(colour(item->answer()), StudioLook::color(StudioColor::StudioTextTertiary));
    }
}

} // namespace
} // namespace orvel
