/*
 * Drives the divider handle with synthetic mouse events and checks the distances it hands to its
 * callback, then checks the text, position, size and darkness of the velocity bubble. The two
 * widgets are tested apart and share only the fixture.
 */
#include "editor/ui/side_view_fixture.h"
#include "editor/ui/canvas/velocity_divider_handle.h"
#include "editor/ui/canvas/velocity_popup_label.h"

#include "base/text_scale.h"

using namespace orvel;

namespace orvel::test {
namespace {

class VelocityDividerHandleTest : public SideViewFixture
{
};

TEST_F(VelocityDividerHandleTest, ReportsTheDistanceFromThePress)
{
    VelocityDividerHandle handle;
    handle.resize(300, VelocityDividerHandle::kHeight);
    QList<double> reports;
    handle.onDrag = [&](double d) { reports.append(d); };

    press(handle, {100, 2});
    move(handle, {100.5, 2.5}); // under a point: no drag yet
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(handle.isDragging());
    release(handle, {100.5, 2.5});
    EXPECT_TRUE(reports.isEmpty());

    // Taken while no drag is on and at the pixel compared again during the drag.
    const QColor idle = handle.grab().toImage().pixelColor(QPoint(20, 2));
    press(handle, {100, 2});
    move(handle, {100, -13});
    move(handle, {100, -28});
    EXPECT_TRUE(handle.isDragging());
    const QColor dragging = handle.grab().toImage().pixelColor(QPoint(20, 2));
    EXPECT_FALSE(near(idle, dragging)) << describe(idle) << " " << describe(dragging);
    move(handle, {100, -18});
    release(handle, {100, -18});
    // Each report is measured from the press at y = 2, not from the move before: -13 - 2 = -15,
    // -28 - 2 = -30, -18 - 2 = -20. The release adds none.
    EXPECT_EQ(reports, (QList<double>{-15, -30, -20}));
    EXPECT_FALSE(handle.isDragging());
    EXPECT_EQ(handle.cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(VelocityDividerHandleTest, BubbleShowsTheValueAndLetsClicksThrough)
{
    QWidget host;
    host.resize(400, 300);
    auto *bubble = new VelocityPopupLabel(&host);
    bubble->setValue(64);
    EXPECT_EQ(bubble->text(), QStringLiteral("vel 64"));
    EXPECT_TRUE(bubble->testAttribute(Qt::WA_TransparentForMouseEvents));
    bubble->showAt({100, 100});
    // The bubble's corner lands 12 to the right of the given point and 20 above it.
    EXPECT_EQ(bubble->pos(), QPoint(112, 80));

    const int standard = bubble->sizeHint().height();
    TextScale::shared().setSize(TextScale::Size::XLarge);
    EXPECT_GT(bubble->sizeHint().height(), standard);
    // The text scale is shared by the whole process, so it is put back before the bubble is
    // grabbed.
    TextScale::shared().setSize(TextScale::Size::Standard);

    const QImage shown = bubble->grab().toImage();
    const QColor centre = shown.pixelColor(shown.rect().center());
    EXPECT_LT(centre.lightness(), 128); // dark box
}

} // namespace
} // namespace orvel::test
