/*
 * Pins down how a tool button looks, measures, responds to a click and repaints, and how a
 * vertical divider sits in a row. The first test checks the state-to-colour table by itself, the
 * next reads pixels to see that a widget really paints those colours, and the last compares whole
 * windows on screen. Appearance and text scale are shared state rather than properties of a
 * widget, so tests that depend on one set it first and read the expected colours or fonts
 * afterwards.
 */
#include "base/ui/studio_divider.h"
#include "base/ui/tool_button.h"

#include "look_fixture.h"
#include "repaint_watch.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace orvel;
using orvel::testing::describe;

namespace {

class ToolButtonTest : public orvel::testing::LookFixture {
  protected:
    static QColor alpha(QColor c, double a)
    {
        // Scales the alpha the colour already has instead of replacing it: an opaque colour at 0.6
        // ends at 0.6, one that is half transparent ends at 0.3.
        c.setAlphaF(float(c.alphaF() * a));
        return c;
    }
    // The widget alone on a transparent ground, as it sits on a bar: no
    // window background filled in behind it.
    static QImage renderOnBar(QWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so without the fill the alpha read where the
        // widget paints nothing would be arbitrary.
        image.fill(Qt::transparent);
        // The default render flags also include DrawWindowBackground, which would cover the
        // transparent ground and hide whether the widget itself painted a pixel.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(ToolButtonTest, LooksFollowTheSelectionAndThePressedState)
{
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        // Read inside the loop, after the switch, so that the expected colours belong to the
        // appearance under test.
        const QColor accent = StudioLook::color(StudioColor::StudioAccent);
        const struct {
            bool selected;
            bool pressed;
            QColor fill;
            QColor border;
            QColor foreground;
        } cases[] = {
            {true, false, alpha(accent, 0.22), alpha(accent, 0.55),
             StudioLook::color(StudioColor::StudioAccentText)},
            // Pressing a selected button keeps the selected look.
            {true, true, alpha(accent, 0.22), alpha(accent, 0.55),
             StudioLook::color(StudioColor::StudioAccentText)},
            {false, true, alpha(StudioLook::color(StudioColor::StudioBorder), 0.6),
             QColor(Qt::transparent), StudioLook::color(StudioColor::StudioText)},
            {false, false, QColor(Qt::transparent), QColor(Qt::transparent),
             StudioLook::color(StudioColor::StudioText)},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "selected " << c.selected << " pressed " << c.pressed << " light "
                         << (appearance == Appearance::Light));
            const ToolButton::Look look = ToolButton::look(c.selected, c.pressed);
            EXPECT_EQ(look.fill.alpha(), c.fill.alpha());
            // At alpha 0 the red, green and blue parts have no visible effect, so they are
            // compared only when something is expected to show. The border below follows the same
            // rule.
            if (c.fill.alpha() > 0) {
                EXPECT_EQ(look.fill, c.fill) << describe(look.fill);
            }
            EXPECT_EQ(look.border.alpha(), c.border.alpha());
            if (c.border.alpha() > 0) {
                EXPECT_EQ(look.border, c.border) << describe(look.border);
            }
            EXPECT_EQ(look.foreground, c.foreground);
        }
    }
}

TEST_F(ToolButtonTest, DrawsTheLookOfItsState)
{
    StudioLook::setAppearance(Appearance::Dark);
    ToolButton button(QStringLiteral("gearshape"));
    button.setLabelFrame({22, 22});
    button.resize(button.sizeHint());
    // 22 for the label frame plus 4 of padding on either side makes 30. The sample points below
    // rely on this size.
    ASSERT_EQ(button.size(), QSize(30, 30));
    const QPoint edge(15, 0);   // on the top edge, clear of the rounded corners
    const QPoint inside(3, 15); // inside the edge, in the padding beside the label

    // Plain: nothing but the label; the bar behind shows through.
    QImage image = renderOnBar(button);
    EXPECT_EQ(image.pixelColor(edge).alpha(), 0);
    EXPECT_EQ(image.pixelColor(inside).alpha(), 0);

    // setDown() gives the pressed state without a mouse event, and the button stays down for the
    // rest of the test.
    button.setDown(true);
    image = renderOnBar(button);
    const QColor pressedFill = alpha(StudioLook::color(StudioColor::StudioBorder), 0.6);
    // The allowance of 2 covers rounding when the fill is blended into 8-bit premultiplied pixels.
    EXPECT_NEAR(image.pixelColor(inside).alpha(), pressedFill.alpha(), 2);
    EXPECT_EQ(image.pixelColor(edge), image.pixelColor(inside)) << "no border";

    // Selected and pressed: the selected look, border on the edge.
    button.setSelected(true);
    image = renderOnBar(button);
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    // The border has alpha factor 0.55 against 0.22 for the fill, so the edge must come out
    // denser. With an opaque accent that is about 140 against 56.
    EXPECT_GT(image.pixelColor(edge).alpha(), image.pixelColor(inside).alpha());
    EXPECT_NEAR(image.pixelColor(inside).alpha(), alpha(accent, 0.22).alpha(), 2);
    EXPECT_TRUE(near(image.pixelColor(inside), accent, 8)) << describe(image.pixelColor(inside));

    // The label takes the look's foreground unless it has a colour of its own.
    EXPECT_EQ(button.labelColor(), StudioLook::color(StudioColor::StudioAccentText));
    // The button is still selected here, so this shows that an own colour wins over the selected
    // foreground as well.
    button.setLabelColor(StudioColor::StudioDanger);
    EXPECT_EQ(button.labelColor(), StudioLook::color(StudioColor::StudioDanger));
}

TEST_F(ToolButtonTest, TheLabelScalesButPaddingAndFramesDoNot)
{
    ToolButton framed(QStringLiteral("gearshape"));
    framed.setLabelFrame({22, 22});
    ToolButton text;
    text.setText(QStringLiteral("4/4"));
    // Each step up adds 2 to a font size whatever its base: 12 becomes 14 and then 16, just as 14
    // becomes 16 and then 18. A common factor would give different numbers for the two columns.
    const struct {
        TextScale::Size size;
        double labelPoints;
        double ownPoints; // a label font of 12 points declared by the caller
    } cases[] = {
        {TextScale::Size::Standard, 14, 12},
        {TextScale::Size::Large, 16, 14},
        {TextScale::Size::XLarge, 18, 16},
    };
    for (const auto &c : cases) {
        // Both buttons exist before the size changes, so their hints and fonts have to follow the
        // shared scale without being built again.
        TextScale::shared().setSize(c.size);
        EXPECT_EQ(ToolButton::defaultLabelFont().pixelSize(), c.labelPoints);
        EXPECT_EQ(ToolButton::defaultLabelFont().weight(), QFont::Medium);
        EXPECT_EQ(framed.sizeHint(), QSize(30, 30));
        // Drops the bold font set at the end of the previous round; otherwise the size hint would
        // be measured with that one and not with the default label font.
        text.setLabelFont(std::nullopt);
        const QFontMetrics metrics(text.labelFont());
        // The 8 is the padding of 4 on both sides, the same at every text size, while the metrics
        // grow with the font.
        EXPECT_EQ(text.sizeHint(), QSize(metrics.horizontalAdvance(QStringLiteral("4/4")) + 8,
                                         metrics.height() + 8));
        text.setLabelFont(12, QFont::Bold);
        EXPECT_EQ(text.labelFont().pixelSize(), c.ownPoints);
        EXPECT_EQ(text.labelFont().weight(), QFont::Bold);
    }
    EXPECT_EQ(ToolButton::kPadding, 4);
    EXPECT_EQ(ToolButton::kCornerRadius, 4);
    EXPECT_EQ(ToolButton::kBorderWidth, 1);
}

TEST_F(ToolButtonTest, AClickReportsAndTheOwnerSetsTheSelection)
{
    ToolButton button(QStringLiteral("gearshape"));
    button.resize(30, 30);
    // The spy has to be connected before the click, since it records only signals emitted after
    // that.
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clicked.count(), 1);
    // A click only emits the signal. The selection changes when the owner calls setSelected(), so
    // an owner that ignores the click leaves the look as it was.
    EXPECT_FALSE(button.isSelected()); // not a checkable toggle of its own
    button.setSelected(true);
    EXPECT_TRUE(button.isSelected());
}

TEST_F(ToolButtonTest, VerticalDividerIsOnePointInSevenAndKeepsItsHeight)
{
    // With the largest of the text sizes used here, a divider that scaled with the text would miss
    // the 7 by 16 expected below.
    TextScale::shared().setSize(TextScale::Size::XLarge);
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *divider = new StudioVerticalDivider;
    // The plain widget has no size of its own to keep and takes the spare width, leaving the
    // divider at 7.
    layout->addWidget(new QWidget);
    layout->addWidget(divider);
    row.resize(100, 40);
    render(row);
    EXPECT_EQ(divider->size(), QSize(7, 16));
    // (40 - 16) / 2 = 12.
    EXPECT_EQ(divider->y(), 12); // centred in the row

    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        const QImage image = renderOnBar(*divider);
        const QColor separator = StudioLook::color(StudioColor::StudioSubtleFill);
        // The columns run from 0 to 6, so the line is column 3 and its neighbours at 2 and 4 must
        // stay empty.
        EXPECT_EQ(image.pixelColor(2, 8).alpha(), 0);
        EXPECT_EQ(image.pixelColor(4, 8).alpha(), 0);
        EXPECT_NEAR(image.pixelColor(3, 8).alpha(), separator.alpha(), 2);
        // Row 0 is sampled too, because the line has to reach the top end of the divider.
        EXPECT_TRUE(near(image.pixelColor(3, 0), separator, 2)) << describe(image.pixelColor(3, 0));
    }
}

} // namespace

// The bars give their buttons their state again at every song edit: a value
// a button already shows costs no paint, a new one shows as a button made
// with it does.
TEST_F(ToolButtonTest, RepaintsOnlyForANewFace)
{
    using Setter = std::function<void(ToolButton &)>;
    // The starting face. It sets a label colour, so that clearing the colour in the cases below is
    // a real change.
    const Setter made = [](ToolButton &b) {
        b.setLabelColor(StudioColor::StudioAccent);
        b.setLabelFrame({22, 22});
        b.setLabelFont(12, QFont::Medium);
    };
    const struct {
        const char *what;
        Setter change;
    } cases[] = {
        {"colour", [](ToolButton &b) { b.setLabelColor(StudioColor::StudioDanger); }},
        {"no colour", [](ToolButton &b) { b.setLabelColor(std::nullopt); }},
        {"frame", [](ToolButton &b) { b.setLabelFrame({26, 22}); }},
        {"font", [](ToolButton &b) { b.setLabelFont(13, QFont::Medium); }},
        {"selection", [](ToolButton &b) { b.setSelected(true); }},
        {"symbol", [](ToolButton &b) { b.setSymbol(QStringLiteral("repeat")); }},
    };
    // Builds a bar with one button and returns once it is exposed. The bar owns the button as its
    // child, so the raw pointer is good only while the returned unique_ptr lives. Whatever extra
    // does happens before the first show, which makes the result a button that never had another
    // face.
    const auto window = [&](const Setter &extra) {
        auto bar = std::make_unique<QWidget>();
        bar->resize(60, 40);
        auto *button = new ToolButton(QStringLiteral("metronome"), bar.get());
        made(*button);
        // An empty std::function tests false, so window({}) leaves the starting face alone.
        if (extra)
            extra(*button);
        // The geometry is fixed by hand, so a case that changes the size hint, such as the wider
        // frame, still compares buttons of equal size.
        button->setGeometry(5, 5, 40, 30);
        bar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        return std::pair{std::move(bar), button};
    };
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(appearance);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            auto [bar, button] = window({});
            orvel::testing::RepaintWatch watch;
            watch.watch({button});
            watch.start();
            made(*button);
            button->setSelected(false);
            button->setSymbol(QStringLiteral("metronome"));
            // Qt delivers update() requests later through the event loop, so a count of 0 means
            // something only after pending events have run.
            orvel::testing::RepaintWatch::settle();
            EXPECT_EQ(watch.paints(button), 0);

            c.change(*button);
            const QImage shown = orvel::testing::onScreen(*bar);
            EXPECT_GT(watch.paints(button), 0);
            // The count shows that a paint took place; comparing with a window built in the new
            // state shows that it left nothing of the old face behind.
            auto [fresh, unused] = window(c.change);
            EXPECT_EQ(shown, orvel::testing::onScreen(*fresh));
        }
    }
}
