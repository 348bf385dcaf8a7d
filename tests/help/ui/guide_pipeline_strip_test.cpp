#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_pipeline_strip.h"

namespace orvel {
namespace {

using testing::settle;

class GuidePipelineStripTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

TEST_F(GuidePipelineStripTest, CardsKeepTheirWidthAndWrapTheirLabels)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QList<GuideBlock::PipelineEntry> entries = {
        {QStringLiteral("doc.text"), QStringLiteral("MusicXML\n書き出し")},
        {QStringLiteral("arrow.right"), QStringLiteral("矢印の札")},
        {QStringLiteral("cpu"), QStringLiteral("とても長いラベルはカードの中で何行にも折り返されます")},
        {QStringLiteral("arrow.right"), QString()},
        {QStringLiteral("tag"), QString()}, // any other symbol is a card, even without a label
    };
    struct Case {
        TextScale::Size size;
        int content;
    };
    for (const Case c : {Case{TextScale::Size::Standard, 64}, Case{TextScale::Size::Large, 74},
                         Case{TextScale::Size::XLarge, 83}}) {
        SCOPED_TRACE(c.content);
        TextScale::shared().setSize(c.size);
        GuidePipelineStrip strip(entries);
        strip.resize(900, std::max(300, strip.heightForWidth(900)));
        strip.show();
        settle(strip);

        const auto cards = strip.findChildren<QWidget *>(QStringLiteral("pipelineCard"));
        const auto arrows = strip.findChildren<SymbolLabel *>(QStringLiteral("pipelineArrow"));
        ASSERT_EQ(cards.size(), 3);
        ASSERT_EQ(arrows.size(), 2);
        for (QWidget *card : cards)
            EXPECT_EQ(card->width(), c.content + 2 * GuidePipelineStrip::kCardPadding);
        for (SymbolLabel *arrow : arrows)
            EXPECT_EQ(arrow->width(), GuidePipelineStrip::kArrowWidth);
        EXPECT_EQ(testing::labelShowing(strip, QStringLiteral("矢印の札")), nullptr);

        // Left to right: card, arrow, card, arrow, card, from the left edge.
        QList<QWidget *> items = {cards[0], arrows[0], cards[1], arrows[1], cards[2]};
        EXPECT_EQ(items[0]->x(), 0);
        for (int i = 1; i < items.size(); ++i)
            EXPECT_EQ(items[i]->x(), items[i - 1]->geometry().right() + 1) << i;

        const auto labels = strip.findChildren<StudioLabel *>(QStringLiteral("pipelineLabel"));
        ASSERT_EQ(labels.size(), 3);
        const int line = labels[0]->fontMetrics().lineSpacing();
        EXPECT_GE(labels[0]->height(), 2 * line); // its own line break
        EXPECT_GE(labels[1]->height(), 3 * line); // wrapped inside the card
        EXPECT_GE(labels[1]->height(), labels[1]->heightForWidth(labels[1]->width()));
        EXPECT_EQ(labels[1]->width(), c.content);
        EXPECT_LE(labels[1]->geometry().bottom(), cards[1]->height() - 1);
    }
}

TEST_F(GuidePipelineStripTest, OnlyTheArrowSymbolMakesAnArrow)
{
    EXPECT_TRUE(GuidePipelineStrip::isArrow(QStringLiteral("arrow.right")));
    for (const char *other : {"", "arrow.left", "arrow.right.circle", "chevron.right"})
        EXPECT_FALSE(GuidePipelineStrip::isArrow(QString::fromLatin1(other))) << other;
}

} // namespace
} // namespace orvel
