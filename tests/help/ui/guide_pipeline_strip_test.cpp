/*
 * Checks GuidePipelineStrip, which turns a list of icon and label pairs into a row of cards and
 * arrows: the card width at three text sizes, wrapping inside a card, order from the left edge,
 * and refitting after a change of language. Tests that depend on language or text size set them
 * first, then build a Strip, which sizes, shows and settles the widget in its constructor so that
 * geometry can be read straight away. Both settings live in shared objects that outlast a test, so
 * the fixture holds a LookAndLanguage for as long as each test runs.
 */
#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_pipeline_strip.h"

#include <cmath>

namespace orvel {
namespace {

using testing::settle;

class GuidePipelineStripTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

struct Strip {
    GuidePipelineStrip strip;
    explicit Strip(const QList<GuideBlock::PipelineEntry> &entries) : strip(entries)
    {
        // The height is what the strip asks for at 900 wide, with 300 as a floor for any smaller
        // answer. It must be set before show() and settle(), because the tests read child geometry
        // right after construction.
        strip.resize(900, std::max(300, strip.heightForWidth(900)));
        strip.show();
        settle(strip);
    }
    QList<QWidget *> cards() const
    {
        return strip.findChildren<QWidget *>(QStringLiteral("pipelineCard"));
    }
    QList<StudioLabel *> labels() const
    {
        return strip.findChildren<StudioLabel *>(QStringLiteral("pipelineLabel"));
    }
};

GuideBlock::PipelineEntry entry(const char *icon, const char *label)
{
    return {QString::fromLatin1(icon), QString::fromUtf8(label)};
}

TEST_F(GuidePipelineStripTest, CardsKeepOneWidthAndWrapLongLabels)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    struct Case {
        TextScale::Size size;
        int content;
    };
    for (const Case c : {Case{TextScale::Size::Standard, 64}, Case{TextScale::Size::Large, 74},
                         Case{TextScale::Size::XLarge, 83}}) {
        SCOPED_TRACE(c.content);
        TextScale::shared().setSize(c.size);

        // Short labels: the standard width, whatever their length.
        Strip plain({entry("tag", "ラベル\n生成"), entry("arrow.right", "矢印の札"),
                     entry("speaker.wave.2", "再生"), entry("arrow.right", ""),
                     entry("cpu", "")}); // any other symbol is a card, even without a label
        // Of the five entries, two have the arrow symbol, which leaves three cards. The assertion
        // is fatal because the cards are indexed further down.
        ASSERT_EQ(plain.cards().size(), 3);
        for (QWidget *card : plain.cards())
            EXPECT_EQ(card->width(), c.content + 2 * GuidePipelineStrip::kCardPadding);
        const auto arrows = plain.strip.findChildren<SymbolLabel *>(QStringLiteral("pipelineArrow"));
        ASSERT_EQ(arrows.size(), 2);
        for (SymbolLabel *arrow : arrows)
            EXPECT_EQ(arrow->width(), GuidePipelineStrip::kArrowWidth);
        // The first arrow entry was given this label, so finding no widget that shows it proves
        // that an arrow drops its text.
        EXPECT_EQ(testing::labelShowing(plain.strip, QStringLiteral("矢印の札")), nullptr);
        // Left to right from the left edge: card, arrow, card, arrow, card.
        const QList<QWidget *> items = {plain.cards()[0], arrows[0], plain.cards()[1], arrows[1],
                                        plain.cards()[2]};
        EXPECT_EQ(items[0]->x(), 0);
        // QRect::right() is the last pixel inside, x + width - 1, so adding 1 gives the first free
        // pixel: the items touch, with no gap between them.
        for (int i = 1; i < items.size(); ++i)
            EXPECT_EQ(items[i]->x(), items[i - 1]->geometry().right() + 1) << i;

        // Every card keeps its width: "MusicXML" fits on its line, and a
        // long label wraps inside, however long it is.
        const char *longer = "とても長いラベルはカードの中で何行にも折り返されます";
        for (const QString &label : {QString::fromUtf8(longer), QString::fromUtf8(longer).repeated(2)}) {
            // The byte array from toUtf8() lives until the end of this whole declaration, and
            // entry() has copied its bytes into a QString by then.
            Strip wide({entry("doc.text", "MusicXML\n書き出し"), entry("arrow.right", ""),
                        entry("cpu", label.toUtf8().constData())});
            const auto cards = wide.cards();
            ASSERT_EQ(cards.size(), 2);
            EXPECT_EQ(wide.strip.cardContentWidth(), c.content);
            for (QWidget *card : cards)
                EXPECT_EQ(card->width(), c.content + 2 * GuidePipelineStrip::kCardPadding);
            const auto labels = wide.labels();
            ASSERT_EQ(labels.size(), 2);
            EXPECT_GE(labels[0]->width(),
                      labels[0]->fontMetrics().horizontalAdvance(QStringLiteral("MusicXML")));
            const int line = labels[1]->fontMetrics().lineSpacing();
            EXPECT_GE(labels[0]->height(), 2 * line); // its own line break
            EXPECT_GE(labels[1]->height(), 3 * line); // wrapped inside the card
            EXPECT_GE(labels[1]->height(), labels[1]->heightForWidth(labels[1]->width()));
            EXPECT_LE(labels[1]->geometry().bottom(), cards[1]->height() - 1);
        }
    }
}

TEST_F(GuidePipelineStripTest, TheCardsRefitWhenTheLanguageChanges)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    TextScale::shared().setSize(TextScale::Size::Standard);
    Strip strip({entry("tag", "ラベル\n生成"), entry("arrow.right", ""), entry("speaker.wave.2", "再生")});
    EXPECT_EQ(strip.strip.cardContentWidth(), 64);
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    settle(strip.strip);
    // Each line is measured by itself, since horizontalAdvance() takes a string as one run and
    // would add up the lines of a label with a break in it.
    for (StudioLabel *label : strip.labels())
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << qPrintable(line);
}

TEST_F(GuidePipelineStripTest, OnlyTheArrowSymbolMakesAnArrow)
{
    EXPECT_TRUE(GuidePipelineStrip::isArrow(QStringLiteral("arrow.right")));
    for (const char *other : {"", "arrow.left", "arrow.right.circle", "chevron.right"})
        EXPECT_FALSE(GuidePipelineStrip::isArrow(QString::fromLatin1(other))) << other;
}

} // namespace
} // namespace orvel
