/*
 * Counts the paint events a vertical scroll bar gets when its range or value changes, to tell
 * changes that alter its look from those that do not. The bar is shown at the end of its range and
 * settled before the counter is attached, so the first paints are not counted.
 */
#include "base/ui/quiet_scroll_bar.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Only watches: returning false lets the event go on to the bar, which still paints.
        return false;
    }
};

struct ShownBar {
    ShownBar()
    {
        bar.setRange(0, 100'000);
        bar.setPageStep(500);
        bar.setValue(bar.maximum());
        bar.resize(14, 500);
        bar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
        settle();
        bar.installEventFilter(&counter);
    }
    void settle()
    {
        // Several rounds, because handling one event can post another, such as an update that
        // leads to a paint.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    int paintsAfter(const std::function<void(QScrollBar &)> &change)
    {
        counter.paints = 0;
        change(bar);
        settle();
        return counter.paints;
    }
    QuietScrollBar bar{Qt::Vertical};
    PaintCounter counter;
};

TEST(QuietScrollBarTest, RepaintsOnlyWhenTheLookMoves)
{
    struct Case {
        const char *name;
        std::function<void(QScrollBar &)> change;
        bool repaints;
    };
    // Following the end by 16 steps in 100,000 leaves the picture as it was. Shrinking the range
    // to 900 also pulls the value down to 900, as QAbstractSlider keeps it in range.
    const Case cases[] = {
        {"a list growing at its end while following it",
         [](QScrollBar &b) {
             b.setRange(0, b.maximum() + 16);
             b.setValue(b.maximum());
         },
         false},
        {"the same value set again", [](QScrollBar &b) { b.setValue(b.maximum()); }, false},
        {"a grown range left behind: the end arrow comes alive",
         [](QScrollBar &b) { b.setRange(0, b.maximum() + 16); }, true},
        {"a jump to the top", [](QScrollBar &b) { b.setValue(0); }, true},
        {"a range that shrinks to a few pages", [](QScrollBar &b) { b.setRange(0, 900); }, true},
    };
    for (const Case &c : cases) {
        // A new bar for each case, so no case starts from the range another left.
        ShownBar shown;
        EXPECT_EQ(shown.paintsAfter(c.change) > 0, c.repaints) << c.name;
    }
}

} // namespace
