/*
 * Drives a key column with synthetic mouse events and checks which pitches it plays, how its keys
 * are coloured and when it repaints. The fixture scrolls the column so that each pitch has a known
 * y, and the key callback appends to a list the tests compare. Repaints are counted by an event
 * filter on the widget, read once settle() has let pending paints through.
 */
#include "editor/ui/canvas/keyboard_column_view.h"
#include "editor/ui/side_view_fixture.h"

#include <QPaintEvent>

using namespace orvel;

namespace orvel::test {
namespace {

// Counts the repaints a widget gets.
class PaintCount : public QObject {
  public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    // Returning false passes the event on, so the widget still paints.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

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

    // Centre of a pitch's row, for rows 14 high scrolled down by 60 of them: pitch 64 gives (127 -
    // 64 - 60) * 14 + 7 = 49. It holds only while the fixture's scroll offset and row height
    // stand.
    static double rowY(int pitch) { return (127 - pitch - 60) * 14.0 + 7.0; }

    KeyboardColumnView keys;
    QList<int> played;
};

TEST_F(KeyboardColumnViewTest, GlissandoPlaysEachNewKeyOnce)
{
    press(keys, {50, rowY(64)});
    // Rows are 14 high, so y 52 is still in pitch 64's row (42 to 56) and must not play it again.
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
    // Pitch 61 is outside the major scale on 0, so the key plays 62 and reports that as pressed.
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

// The pane hands the keys the model's values after every song edit, a
// drag's moves included: only a value that changes what they show repaints.
TEST_F(KeyboardColumnViewTest, RepaintsOnlyWhenWhatItShowsChanges)
{
    const ScaleAssist major{ScaleAssistMode::Display, ScaleType::Major, 2};
    keys.setScaleAssist(major);
    keys.setCollapsedRows(QList<int>{74, 71, 69, 67, 66, 64, 62});
    keys.setHeldPitches({64});
    keys.show();
    // The first paints after show() must be over before counting starts, or they would be taken
    // for needless ones.
    settle();
    PaintCount count(&keys);

    keys.setNoteHeight(keys.keyLayout().noteHeight);
    keys.setScrollOffsetY(keys.keyLayout().scrollOffsetY);
    keys.setScaleAssist(major);
    keys.setCollapsedRows(QList<int>{74, 71, 69, 67, 66, 64, 62});
    keys.setHeldPitches({64});
    settle();
    EXPECT_EQ(count.paints, 0);

    const std::function<void()> changes[] = {
        [&] { keys.setNoteHeight(16.0); },
        [&] { keys.setScrollOffsetY(61 * 14.0); },
        [&] {
            keys.setScaleAssist({ScaleAssistMode::Display, ScaleType::Major, 3});
        },
        [&] { keys.setCollapsedRows(std::nullopt); },
        [&] { keys.setHeldPitches({}); },
    };
    // The changes build on one another, each starting from the state the last one left; the count
    // is cleared so that each must cause a repaint of its own.
    for (const std::function<void()> &change : changes) {
        count.paints = 0;
        change();
        settle();
        EXPECT_GT(count.paints, 0);
    }
}

} // namespace
} // namespace orvel::test
