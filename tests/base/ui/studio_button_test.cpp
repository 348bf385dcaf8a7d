/*
 * Checks a button's measurements, its colours by kind and state, and what it really paints and
 * when. Sizes and faces are asked of static functions without building a button, while painting
 * and clicking need an instance. The appearance and the text size are shared settings that the
 * buttons read, so a test sets them before it asks for a value or renders.
 */
#include "base/ui/studio_button.h"

#include "look_fixture.h"
#include "repaint_watch.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace orvel;
using Kind = StudioButton::Kind;
using orvel::testing::describe;

namespace {

class StudioButtonTest : public orvel::testing::LookFixture {};

TEST_F(StudioButtonTest, LabelsScaleWithTheTextSizeButPaddingsDoNot)
{
    // The sizes are compared with pixelSize(), and each step up adds 2 to both kinds: 12, 14, 16
    // and 13, 15, 17.
    const struct {
        TextScale::Size size;
        double standardPoints;
        double primaryPoints;
    } cases[] = {
        {TextScale::Size::Standard, 12, 13},
        {TextScale::Size::Large, 14, 15},
        {TextScale::Size::XLarge, 16, 17},
    };
    for (const auto &c : cases) {
        TextScale::shared().setSize(c.size);
        EXPECT_EQ(StudioButton::labelFont(Kind::Standard).pixelSize(), c.standardPoints);
        EXPECT_EQ(StudioButton::labelFont(Kind::Primary).pixelSize(), c.primaryPoints);
        for (Kind kind : {Kind::Standard, Kind::Primary}) {
            StudioButton button(QStringLiteral("参照..."), kind);
            const QFontMetrics metrics(StudioButton::labelFont(kind));
            const QMargins pad = StudioButton::padding(kind);
            // The label's advance rounded up: never a fraction of it clipped.
            const double advance = QFontMetricsF(StudioButton::labelFont(kind))
                                       .horizontalAdvance(QStringLiteral("参照..."));
            // With an advance of 40.2 a standard button is 41 + 9 + 9 = 59 wide.
            EXPECT_EQ(button.sizeHint().width(),
                      int(std::ceil(advance)) + pad.left() + pad.right());
            EXPECT_GE(button.sizeHint().height(), metrics.height() + pad.top() + pad.bottom());
        }
    }
    // Asked while the largest text size of the loop is still set, so these margins are shown not
    // to have grown with the labels.
    EXPECT_EQ(StudioButton::padding(Kind::Standard), QMargins(9, 3, 9, 3));
    EXPECT_EQ(StudioButton::padding(Kind::Primary), QMargins(16, 6, 16, 6));
}

TEST_F(StudioButtonTest, FacesFollowPressedAndEnabledStates)
{
    StudioLook::setAppearance(Appearance::Dark);
    // The two flags are pressed, then enabled.
    const auto normal = StudioButton::face(Kind::Standard, false, true);
    const auto pressed = StudioButton::face(Kind::Standard, true, true);
    const auto disabled = StudioButton::face(Kind::Standard, false, false);
    EXPECT_EQ(normal.top, QColor(0x4A, 0x4A, 0x57));
    EXPECT_EQ(pressed.top, QColor(0x26, 0x26, 0x2E));
    EXPECT_EQ(normal.text, StudioLook::color(StudioColor::StudioText));
    EXPECT_EQ(pressed.text, StudioLook::color(StudioColor::StudioTextSecondary));
    EXPECT_EQ(disabled.text, StudioLook::color(StudioColor::StudioTextFaint));
    EXPECT_TRUE(normal.highlight);
    EXPECT_FALSE(pressed.highlight);
    // An alpha of 0 means a pressed button casts no visible shadow, as it also loses its
    // highlight.
    EXPECT_EQ(pressed.shadow.alpha(), 0);
    EXPECT_EQ(disabled.opacity, 0.55);

    // A disabled main action is grey even when destructive, in both looks.
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        const auto grey = StudioButton::face(Kind::PrimaryDestructive, false, false);
        EXPECT_EQ(grey.top, QColor(0x4C, 0x4C, 0x55));
        EXPECT_EQ(grey.bottom, QColor(0x3A, 0x3A, 0x42));
        EXPECT_EQ(grey.opacity, 0.7);
        const auto red = StudioButton::face(Kind::PrimaryDestructive, false, true);
        // Compares red with blue instead of naming a shade, so each look may have a red of its
        // own.
        EXPECT_GT(red.top.red(), red.top.blue());
        EXPECT_EQ(red.text, QColor(Qt::white));
        // A pressed main action fades through faceOpacity, whereas the pressed FullHit button
        // below fades through opacity; the two are separate values of the face.
        EXPECT_EQ(StudioButton::face(Kind::Primary, true, true).faceOpacity, 0.8);
        EXPECT_EQ(StudioButton::face(Kind::Primary, true, true).shadowRadius, 0);
    }
    EXPECT_EQ(StudioButton::face(Kind::FullHit, true, true).opacity, 0.6);
}

TEST_F(StudioButtonTest, DrawsTheFaceOfTheCurrentLook)
{
    StudioButton button(QStringLiteral("OK"));
    button.resize(80, 24);
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        const QImage image = render(button);
        // Just inside the left edge, halfway down: the face gradient, no text.
        const QColor face = image.pixelColor(4, 11);
        // The sampled row lies between the ends of the gradient, so these are colours from its
        // middle and are matched loosely.
        const QColor expected =
            look == Appearance::Dark ? QColor(0x40, 0x40, 0x4C) : QColor(0xF5, 0xF5, 0xF7);
        EXPECT_TRUE(near(face, expected, 14)) << describe(face);
    }
}

// The red "Delete" among plain buttons is given its colour again whenever
// its owner refreshes: only a new colour repaints it.
TEST_F(StudioButtonTest, ATextColourRepaintsOnlyWhenItChanges)
{
    // The role is set before the button is shown, and the button is handed back once exposed, so
    // its first paint is already behind it. The check inside is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    const auto window = [](std::optional<StudioColor> role) {
        auto button = std::make_unique<StudioButton>(QStringLiteral("削除"));
        button->setTextColorRole(role);
        button->resize(80, 24);
        button->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(button.get()));
        return button;
    };
    auto button = window(StudioColor::StudioDanger);
    orvel::testing::RepaintWatch watch;
    watch.watch({button.get()});
    // Counting starts after the button is on screen, or its first paint would be taken for a
    // repaint.
    watch.start();
    button->setTextColorRole(StudioColor::StudioDanger);
    // A widget's update is normally queued, not painted at once, so a count of zero means
    // something only after things have settled.
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(watch.paints(button.get()), 0);

    button->setTextColorRole(std::nullopt);
    const QImage shown = orvel::testing::onScreen(*button);
    EXPECT_GT(watch.paints(button.get()), 0);
    // Compared with a new button that never had a role: taking the role away must leave no trace
    // of the red.
    EXPECT_EQ(shown, orvel::testing::onScreen(*window(std::nullopt)));
}

TEST_F(StudioButtonTest, FullHitButtonTakesClicksAnywhereOnItsLabel)
{
    StudioButton button(QStringLiteral("  "), Kind::FullHit);
    button.resize(60, 30);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // The point is 2 pixels from the left edge and near the bottom of a 30 pixel high button whose
    // label is two spaces, so the click cannot depend on hitting any ink.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 28));
    EXPECT_EQ(clicked.size(), 1);
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren leaves out the window background, so any opacity in the middle pixel would be
    // the button's own painting.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(30, 15).alpha(), 0); // no background in any state
}

} // namespace
