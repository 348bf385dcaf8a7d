/*
 * Checks how key presses and wheel turns become canvas actions, and where the view's origin goes
 * after a zoom or a sideways scroll. The key, wheel and picker functions are tested as plain input
 * and output. The zoom tests need a view model, because zoomCanvasAbout changes the model's scale
 * and returns the origin that keeps the pointer's place, or nothing when neither scale changed.
 */
#include "editor/canvas/canvas_navigation.h"

#include "editor/editor_fixture.h"

#include <cmath>

namespace orvel {
namespace {

using NavKind = CanvasKeyAction::Kind;

TEST(CanvasNavigationTest, KeyTable)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        CanvasKeyAction action;
    };
    // Shift turns a step of 1 into an octave of 12, while Control or Alt leaves the step as it is.
    // Select all needs Control, and Meta does not stand in for it. Keys without an action give a
    // default CanvasKeyAction.
    const Case cases[] = {
        {Qt::Key_Backspace, {}, {NavKind::DeleteSelection, 0}},
        {Qt::Key_Delete, Qt::ShiftModifier, {NavKind::DeleteSelection, 0}},
        {Qt::Key_Up, {}, {NavKind::Transpose, 1}},
        {Qt::Key_Up, Qt::ControlModifier, {NavKind::Transpose, 1}},
        {Qt::Key_Up, Qt::ShiftModifier, {NavKind::Transpose, 12}},
        {Qt::Key_Down, {}, {NavKind::Transpose, -1}},
        {Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier, {NavKind::Transpose, -12}},
        {Qt::Key_A, Qt::ControlModifier, {NavKind::SelectAll, 0}},
        {Qt::Key_A, {}, {}},
        {Qt::Key_A, Qt::MetaModifier, {}},
        {Qt::Key_Left, {}, {}},
        {Qt::Key_Return, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canvasKeyAction(c.key, c.modifiers), c.action) << std::hex << c.key << " " << c.modifiers.toInt();
}

TEST(CanvasNavigationTest, WheelModifiersAndDelta)
{
    // Control and Meta are equal for the wheel, unlike for the A key above. Shift added to either
    // changes the zoom from pitch to time, and Shift alone scrolls.
    EXPECT_EQ(canvasWheelAction(Qt::ControlModifier), CanvasWheelAction::ZoomPitch);
    EXPECT_EQ(canvasWheelAction(Qt::MetaModifier), CanvasWheelAction::ZoomPitch);
    EXPECT_EQ(canvasWheelAction(Qt::ControlModifier | Qt::ShiftModifier), CanvasWheelAction::ZoomTime);
    EXPECT_EQ(canvasWheelAction(Qt::MetaModifier | Qt::ShiftModifier), CanvasWheelAction::ZoomTime);
    EXPECT_EQ(canvasWheelAction(Qt::ShiftModifier), CanvasWheelAction::ScrollHorizontally);
    EXPECT_EQ(canvasWheelAction({}), CanvasWheelAction::PassOn);
    EXPECT_EQ(canvasWheelAction(Qt::AltModifier), CanvasWheelAction::PassOn);

    // An angle of 120 becomes 10, a twelfth of it. When both axes move, the one further from zero
    // decides: -240 against 120 gives -20.
    EXPECT_DOUBLE_EQ(canvasWheelDelta({}, {0, 120}), 10);
    EXPECT_DOUBLE_EQ(canvasWheelDelta({}, {-240, 120}), -20);
    EXPECT_DOUBLE_EQ(canvasWheelDelta({3, -7}, {0, 120}), -7); // a touchpad's pixels win
    // A delta of 10 raises 1.05 to the power 1.25, so one notch zooms by about 6.3 percent, and a
    // delta of 0 leaves the scale alone.
    EXPECT_NEAR(canvasWheelZoomFactor(10), std::pow(1.05, 1.25), 1e-12);
    EXPECT_NEAR(canvasWheelZoomFactor(10), 1.0629, 1e-4);
    EXPECT_DOUBLE_EQ(canvasWheelZoomFactor(0), 1);
}

class CanvasZoomTest : public test::EditorFixture
{
};

TEST_F(CanvasZoomTest, ZoomKeepsThePointUnderThePointer)
{
    // One notch: noteHeight 14 → ≈ 14.88; pitch zoom about a pointer 300
    // points down a view scrolled to y = 700.
    const QPointF origin(0, 700);
    const QPointF pointer(50, 1000);
    // Read before the zoom, because zoomCanvasAbout changes the row height that pitch() works
    // from. At 14 points a row, y 1000 lies in the 72nd row from the top.
    const int64_t anchorPitch = model().pitch(pointer.y());
    const std::optional<QPointF> target =
        zoomCanvasAbout(model(), 1.0, canvasWheelZoomFactor(10), pointer, origin);
    ASSERT_TRUE(target);
    EXPECT_NEAR(model().noteHeight(), 14 * 1.0629, 0.01);
    EXPECT_DOUBLE_EQ(model().pixelsPerBeat(), 80);
    EXPECT_EQ(target->x(), 0);
    // The pointer keeps its 300 points below the view's top, so the new origin plus 300 must still
    // fall in the same row.
    EXPECT_EQ(model().pitch(target->y() + (pointer.y() - origin.y())), anchorPitch);

    // Time zoom: the tick under the pointer stays under it.
    const QPointF timeOrigin(400, 0);
    const QPointF timePointer(700, 0);
    const int64_t anchorTick = int64_t(timePointer.x() / model().pixelsPerTick());
    const std::optional<QPointF> timeTarget = zoomCanvasAbout(model(), 2.0, 1.0, timePointer, timeOrigin);
    ASSERT_TRUE(timeTarget);
    EXPECT_DOUBLE_EQ(model().pixelsPerBeat(), 160);
    // The pointer is 300 points right of the view's edge. Doubling the scale moves its tick from
    // 700 to 1400, so the origin lands at 1100.
    EXPECT_DOUBLE_EQ(timeTarget->x(), anchorTick * model().pixelsPerTick() - 300);
    EXPECT_DOUBLE_EQ(timeTarget->y(), 0);
}

TEST_F(CanvasZoomTest, ZoomAtALimitChangesNothing)
{
    model().setPixelsPerBeat(1600);
    // Made after the scale is set to its limit, so that the notifications of that call are not
    // counted.
    test::NotificationLog log(model());
    EXPECT_FALSE(zoomCanvasAbout(model(), 1.2, 1.0, {10, 10}, {0, 0}));
    EXPECT_FALSE(log.any());
    // Both axes: the one not at its limit still zooms.
    EXPECT_TRUE(zoomCanvasAbout(model(), 1.1, 1.1, {10, 10}, {0, 0}));
    EXPECT_DOUBLE_EQ(model().pixelsPerBeat(), 1600);
    // 14 * 1.1 = 15.4: the pitch axis zooms although time is stuck at 1600.
    EXPECT_NEAR(model().noteHeight(), 15.4, 1e-9);
    // Never below 0, and held to the limits.
    EXPECT_EQ(timeZoomOriginX(-5, 2, 100, 0), 0);
    EXPECT_TRUE(zoomCanvasAbout(model(), 1.0, 100.0, {10, 10}, {0, 0}));
    // 15.4 * 100 is far past the limit, so the height stops at 48; the call still returns an
    // origin because the height did change.
    EXPECT_DOUBLE_EQ(model().noteHeight(), 48);
}

TEST(CanvasNavigationTest, HorizontalScrollAndPickerOrigin)
{
    // The arguments are origin, delta, canvas width and view width, and the delta is taken off the
    // origin. 1490 + 30 would be 1520 but is held at 2000 - 500 = 1500, and a canvas narrower than
    // its view stays at 0.
    EXPECT_DOUBLE_EQ(horizontalWheelOriginX(100, 30, 2000, 500), 70);
    EXPECT_DOUBLE_EQ(horizontalWheelOriginX(10, 30, 2000, 500), 0);
    EXPECT_DOUBLE_EQ(horizontalWheelOriginX(1490, -30, 2000, 500), 1500);
    EXPECT_DOUBLE_EQ(horizontalWheelOriginX(0, -30, 300, 500), 0);

    // The chosen tool's 20-point button is centred on the pointer.
    for (int k = 0; k < 4; ++k) {
        const QPoint origin = toolPickerOrigin({500, 300}, k);
        EXPECT_EQ(origin.x() + k * kToolPickerButtonStep + kToolPickerInset + kToolPickerButtonWidth / 2, 500);
        EXPECT_EQ(origin.y(), 287);
    }
    // Plain numbers here pin the layout itself, which the loop cannot do as it uses the same
    // constants. Of the 56 points, 10 are half the button, leaving 46 for two steps and the inset.
    EXPECT_EQ(toolPickerOrigin({500, 300}, 2), QPoint(500 - 56, 287));
}

} // namespace
} // namespace orvel
