/*
 * Drives a popover in a real, exposed window: where it opens, who gets the focus, how it closes
 * and how it is painted. Most tests open it from the fixture's anchor button and send input
 * through Qt's test functions, then read the popover's visibility, its hidden signal and the
 * program-wide anyPopoverVisible(). The outside click goes through the window system, not straight
 * to a widget, because an open popup takes such events first. The painting test shows nothing and
 * renders a popover of its own.
 */
#include "base/ui/popover_frame.h"

#include "base/ui/studio_button.h"

#include "look_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace orvel;

namespace {

// A window with the popover's button at the top and another button lower
// down, where an outside click lands.
class PopoverFrameTest : public orvel::testing::LookFixture {
  protected:
    void SetUp() override
    {
        // Saves the appearance and text size that the base TearDown puts back, so it must run
        // before a test changes them.
        LookFixture::SetUp();
        window.setGeometry(40, 40, 400, 300);
        anchor = new StudioButton(QStringLiteral("Open"), StudioButton::Kind::Standard, &window);
        anchor->setGeometry(20, 20, 60, 24);
        below = new StudioButton(QStringLiteral("Below"), StudioButton::Kind::Standard, &window);
        below->setGeometry(250, 250, 80, 30);
        window.show();
        // Positions on the screen and input are only dependable once the window is exposed. A
        // failure here is fatal, and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // A popup left open by a failed check would go on taking the mouse and keyboard input
        // meant for the next test.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        LookFixture::TearDown();
    }

    // The popover under the anchor, holding a caption and a field.
    PopoverFrame *openPopover(bool replay)
    {
        auto *popover = new PopoverFrame(&window);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel(QStringLiteral("歌詞")));
        field = new QLineEdit;
        layout->addWidget(field);
        popover->setContent(content);
        popover->setContentSize({140, 60});
        popover->setMouseReplay(replay);
        popover->showAt(anchor);
        // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popover));
        return popover;
    }

    // A press and release where `target` is, delivered through the window
    // system as a real click is, so the open popup sees it first.
    void clickThroughTheWindowSystem(QWidget *target)
    {
        // The events go to the QWindow, so the point must be in the window's coordinates: the
        // middle of the 80 by 30 button at (250, 250) becomes (289, 264).
        const QPoint inWindow = target->mapTo(&window, target->rect().center());
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inWindow);
        QCoreApplication::processEvents(); // a replayed press is posted
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inWindow);
        // Delivers what the release posted, so callers can check the result at once.
        QCoreApplication::processEvents();
    }

    QWidget window;
    StudioButton *anchor = nullptr;
    StudioButton *below = nullptr;
    // Set anew by each openPopover() call; it belongs to that popover's content and must not be
    // used once the content is gone.
    QLineEdit *field = nullptr;
};

TEST_F(PopoverFrameTest, OpensUnderItsAnchorWithTheFocusOnTheFirstField)
{
    PopoverFrame *popover = openPopover(true);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(anyPopoverVisible());
    EXPECT_EQ(popover->size(), QSize(142, 62)); // the content and the border

    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect frame = popover->geometry();
    // QRect::bottom() is the last row inside the button, so one more gives the first row below it,
    // where the gap starts.
    EXPECT_EQ(frame.top(), button.bottom() + 1 + PopoverPlacement::kGap);
    // Both widths are even, so the rounded centres agree exactly: a 142-point frame over a
    // 60-point button starts 41 points to its left.
    EXPECT_EQ(frame.center().x(), button.center().x());

    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("ra"));
    EXPECT_EQ(field->text(), QStringLiteral("ra"));
}

TEST_F(PopoverFrameTest, WithoutAFieldTheFrameTakesTheFocus)
{
    PopoverFrame popover(&window);
    // A QLabel takes no keyboard focus by default, which leaves the frame itself to receive
    // Escape.
    popover.setContent(new QLabel(QStringLiteral("…")));
    popover.showAt(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()),
                   PopoverFrame::Edge::Right);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    EXPECT_EQ(QApplication::focusWidget(), &popover);
    // Mapping the button's width gives the first column past its right edge; the frame stands 4
    // points beyond that.
    EXPECT_EQ(popover.x(), anchor->mapToGlobal(QPoint(anchor->width(), 0)).x() + 4);

    QSignalSpy hidden(&popover, &PopoverFrame::hidden);
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(anyPopoverVisible());
}

TEST_F(PopoverFrameTest, AnOutsideClickClosesAndWithReplayReachesItsTarget)
{
    const struct {
        bool replay;
        int clicksThatReachTheButton;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.replay ? "replay" : "no replay");
        PopoverFrame *popover = openPopover(c.replay);
        EXPECT_EQ(popover->mouseReplay(), c.replay);
        // Both spies are made after opening and before the click, so each round counts from zero.
        QSignalSpy hidden(popover, &PopoverFrame::hidden);
        QSignalSpy clicked(below, &QAbstractButton::clicked);
        clickThroughTheWindowSystem(below);
        EXPECT_FALSE(popover->isVisible());
        // One click is a press and a release, yet the popover may report hiding just once.
        EXPECT_EQ(hidden.count(), 1);
        EXPECT_FALSE(anyPopoverVisible());
        EXPECT_EQ(clicked.count(), c.clicksThatReachTheButton);
        delete popover;
    }
}

TEST_F(PopoverFrameTest, DrawsTheRaisedFillWithAHairlineBorder)
{
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        PopoverFrame popover;
        auto *content = new QWidget;
        popover.setContent(content);
        popover.setContentSize({100, 60});
        popover.resize(popover.sizeHint());
        const QImage image = render(popover);
        // render() starts from a transparent image, so alpha 0 means that nothing was painted in
        // this corner.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // rounded corner
        EXPECT_TRUE(
            near(image.pixelColor(50, 30), StudioLook::color(StudioColor::StudioRaised), 2));
        EXPECT_TRUE(
            near(image.pixelColor(50, 0), StudioLook::color(StudioColor::StudioHairline), 40));
    }
}

} // namespace
