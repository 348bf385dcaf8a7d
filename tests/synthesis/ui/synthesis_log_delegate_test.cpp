#include "synthesis/ui/synthesis_log_delegate.h"

#include "base/text_scale.h"
#include "synthesis/synthesis_log_model.h"
#include "synthesis/ui/synthesis_log_list.h"

#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace orvel {
namespace {

QStringList numberedLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    return lines;
}

// The bounded log of a long run reaches 14,003 lines: the column holds its
// largest number whole at every text size, and a short log keeps the
// narrow column.
TEST(SynthesisLogDelegateTest, TheNumberColumnHoldsTheLargestLineNumber)
{
    for (TextScale::Size size :
         {TextScale::Size::Standard, TextScale::Size::Large, TextScale::Size::XLarge}) {
        TextScale::shared().setSize(size);
        SCOPED_TRACE(int(size));
        SynthesisLogModel model;
        SynthesisLogDelegate delegate;
        SynthesisLogList list(model, delegate);
        model.setLines(numberedLines(9));
        EXPECT_EQ(delegate.numberColumn(), SynthesisLogDelegate::kNumberColumn);

        model.setLines(numberedLines(14'003));
        const QFontMetrics metrics(SynthesisLogDelegate::lineFont());
        EXPECT_GE(delegate.numberColumn(), metrics.horizontalAdvance(QStringLiteral("14003")));
        EXPECT_GE(delegate.numberColumn(), metrics.horizontalAdvance(QStringLiteral("10000")));
    }
    TextScale::shared().setSize(TextScale::Size::Standard);
}

// A wider column leaves the line less room: a line that just fitted beside
// the narrow column wraps once the log grows past it.
TEST(SynthesisLogDelegateTest, AWiderColumnWrapsTheLinesAnew)
{
    SynthesisLogModel model;
    const QString line = QStringLiteral("[STDERR] predicting the acoustic features of phrase 12");
    model.setLines({line});
    SynthesisLogDelegate delegate;
    const QMargins padding = SynthesisLogDelegate::kPadding;
    delegate.setRowWidth(QFontMetrics(SynthesisLogDelegate::lineFont()).horizontalAdvance(line) +
                         padding.left() + padding.right() + SynthesisLogDelegate::kNumberColumn +
                         SynthesisLogDelegate::kGap);
    delegate.setLineCount(1);
    const int oneLine = delegate.sizeHint(QStyleOptionViewItem(), model.index(0)).height();
    EXPECT_EQ(oneLine, delegate.oneLineHeight());

    delegate.setLineCount(14'003);
    EXPECT_GT(delegate.sizeHint(QStyleOptionViewItem(), model.index(0)).height(), oneLine);
}

} // namespace
} // namespace orvel
