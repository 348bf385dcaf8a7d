#include "editor/ui/canvas/keyboard_column_view.h"
#include "editor/ui/side_view_fixture.h"

using namespace orvel;

namespace orvel::test {
namespace {

class KeyboardColumnViewTest : public SideViewFixture
{
protected:
    void SetUp() override
    {
        SideViewFixture::SetUp();
        keys.resize(KeyboardColumnView::kWidth, 300);
        keys.setScrollOffsetY(60 * 14.0); // pitch 67 in the top row
        keys.onKeyPressed = [this](int pitch) { played.append(pitch); };
    }

    static double rowY(int pitch) { return (127 - pitch - 60) * 14.0 + 7.0; }

    KeyboardColumnView keys;
    QList<int> played;
};

TEST_F(KeyboardColumnViewTest, GlissandoPlaysEachNewKeyOnce)
{
    press(keys, {50, rowY(64)});
    move(keys, {50, rowY(64) + 3});
    move(keys, {50, rowY(63)});
    move(keys, {50, rowY(63) - 2});
    move(keys, {50, rowY(62)});
    EXPECT_EQ(keys.pressedPitch(), 62);
    release(keys, {50, rowY(62)});
    EXPECT_EQ(played, (QList<int>{64, 63, 62}));
    EXPECT_FALSE(keys.pressedPitch());

    played.clear();
    press(keys, {50, rowY(62)});
    move(keys, {50, rowY(62) + 4});
    move(keys, {50, rowY(62) - 4});
    release(keys, {50, rowY(62)});
    press(keys, {50, rowY(62)}); // a new press plays the same key again
    release(keys, {50, rowY(62)});
    EXPECT_EQ(played, (QList<int>{62, 62}));
}

TEST_F(KeyboardColumnViewTest, LockModePlaysTheScalePitch)
{
    keys.setScaleAssist({ScaleAssistMode::Lock, ScaleType::Major, 0});
    press(keys, {50, rowY(61)});
    EXPECT_EQ(played, QList<int>{62});
    EXPECT_EQ(keys.pressedPitch(), 62);
    release(keys, {50, rowY(61)});
}

TEST_F(KeyboardColumnViewTest, HeldAndPressedKeysShowTheAccent)
{
    const QPoint whiteKey(10, int(rowY(64)));
    const QColor normal = keys.grab().toImage().pixelColor(whiteKey);
    EXPECT_TRUE(near(normal, StudioLook::color(StudioColor::PianoKeyWhite))) << describe(normal);
    keys.setHeldPitches({64});
    const QColor held = keys.grab().toImage().pixelColor(whiteKey);
    EXPECT_TRUE(near(held, StudioLook::color(StudioColor::StudioAccent))) << describe(held);
    keys.setHeldPitches({});
    EXPECT_TRUE(near(keys.grab().toImage().pixelColor(whiteKey), normal));

    StudioLook::setAppearance(Appearance::Light);
    const QColor light = keys.grab().toImage().pixelColor(whiteKey);
    EXPECT_TRUE(near(light, StudioLook::color(StudioColor::PianoKeyWhite))) << describe(light);
}

} // namespace
} // namespace orvel::test
