// The track faders and the mute/solo button driven by real mouse events:
// the drag promise, Alt read from each event, and state set only by the
// caller.
#include "editor/ui/arrangement/pan_slider.h"
#include "editor/ui/side_view_fixture.h"
#include "editor/ui/arrangement/track_toggle_button.h"
#include "editor/ui/arrangement/vertical_volume_slider.h"

#include <QAccessible>

using namespace orvel;

namespace orvel::test {
namespace {

class TrackControlsTest : public SideViewFixture {
  protected:
    // Calls of onBegin ("begin") and onChange (the value) in order.
    template <typename Slider>
    void record(Slider &slider)
    {
        slider.onBegin = [this] { calls.append(QStringLiteral("begin")); };
        slider.onChange = [this](double v) { calls.append(QString::number(v)); };
    }
    QStringList calls;
};

TEST_F(TrackControlsTest, AFaderPressIsTheFirstChangeOfADrag)
{
    VerticalVolumeSlider fader; // knob 16, travel 100
    fader.resize(20, 120);
    record(fader);

    press(fader, {10, 60});
    move(fader, {10, 35});
    move(fader, {10, -20});
    release(fader, {10, -20});
    EXPECT_EQ(calls, (QStringList{"begin", "0.75", "1.125", "1.5"}));
    EXPECT_FALSE(fader.isDragging());
    EXPECT_DOUBLE_EQ(fader.value(), 1.0); // only the caller moves the knob

    calls.clear();
    press(fader, {10, 110}); // the next drag begins anew
    release(fader, {10, 110});
    EXPECT_EQ(calls, (QStringList{"begin", "0"}));

    calls.clear();
    move(fader, {10, 60}); // hovering with the button up reports nothing
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TrackControlsTest, AltIsReadFromEachEvent)
{
    VerticalVolumeSlider fader;
    fader.resize(20, 120);
    record(fader);
    press(fader, {10, 110}, Qt::AltModifier);
    move(fader, {10, 100}, Qt::AltModifier);
    move(fader, {10, 60}); // Alt let go mid-drag
    release(fader, {10, 60});
    EXPECT_EQ(calls, (QStringList{"begin", "1", "1", "0.75"}));

    PanSlider pan; // knob 14, travel 86
    pan.resize(100, 14);
    record(pan);
    calls.clear();
    press(pan, {93, 7}, Qt::AltModifier);
    move(pan, {7, 7});
    move(pan, {51, 7});
    release(pan, {51, 7});
    EXPECT_EQ(calls, (QStringList{"begin", "0", "-1", "0"}));
}

TEST_F(TrackControlsTest, FadersSpeakTheirValue)
{
    useJapanese();
    VerticalVolumeSlider fader;
    fader.setValue(0.994);
    PanSlider pan;
    pan.setValue(-0.25);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&fader);
    QAccessibleInterface *b = QAccessible::queryAccessibleInterface(&pan);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("音量"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("99%"));
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("パン"));
    EXPECT_EQ(b->text(QAccessible::Value), QStringLiteral("L25"));
}

TEST_F(TrackControlsTest, AToggleKeepsItsLookWhenTheCallerRefuses)
{
    useJapanese();
    const QColor onColor(200, 40, 40);
    TrackToggleButton button(QStringLiteral("speaker.slash.fill"), QStringLiteral("ミュート"), onColor);
    button.resize(button.sizeHint());
    int clicks = 0;
    button.action = [&] { ++clicks; };
    const QPoint corner(3, 12);
    const QColor off = button.grab().toImage().pixelColor(corner);

    press(button, {15, 12});
    release(button, {15, 12});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isOn());
    EXPECT_EQ(button.grab().toImage().pixelColor(corner), off);

    button.setOn(true); // what an accepting caller does
    EXPECT_TRUE(near(button.grab().toImage().pixelColor(corner), onColor))
        << describe(button.grab().toImage().pixelColor(corner));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&button);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("ミュート"));
    EXPECT_TRUE(a->state().selected);
}

} // namespace
} // namespace orvel::test
