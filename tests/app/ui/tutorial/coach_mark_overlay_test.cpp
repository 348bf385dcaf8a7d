/*
 * Tests the tutorial overlay that dims a window, leaves a hole around one tagged control and
 * places a bubble with the step's text and buttons. Widgets are tagged with an anchor, the
 * window's registry reports where the visible ones are, and the overlay looks up the anchor of its
 * current step there. Steps count from 0, so three calls of goNext lead to the mixdown button and
 * four to the mixer button. Fades and late layout are awaited by polling with a long limit, and
 * exact positions are checked once the events are processed.
 */
#include "app/ui/tutorial/coach_mark_bubble.h"
#include "app/ui/tutorial/coach_mark_overlay.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/tutorial/tutorial_anchor_registry.h"

#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace orvel;

namespace {

// A window with stand-in carriers: the track list filling the middle, the
// mixdown and mixer buttons at the top right (they keep their place against
// the right edge when the window resizes). No track card: a song without
// tracks.
struct StandInWindow {
    StandInWindow()
    {
        window.resize(1200, 800);
        auto *column = new QVBoxLayout(&window);
        auto *toolbar = new QHBoxLayout;
        // The stretch takes the spare width and the buttons have fixed sizes, so a narrower window
        // moves them left by the full difference without shrinking them.
        toolbar->addStretch(1);
        synth = new QPushButton(QStringLiteral("Mix"), &window);
        synth->setFixedSize(120, 28);
        tutorialAnchor(synth, TutorialAnchor::synthButton);
        toolbar->addWidget(synth);
        mixer = new QPushButton(QStringLiteral("Mixer"), &window);
        mixer->setFixedSize(60, 28);
        tutorialAnchor(mixer, TutorialAnchor::mixerButton);
        toolbar->addWidget(mixer);
        column->addLayout(toolbar);
        list = new QWidget(&window);
        // Tagged through the bare property instead of tutorialAnchor. The registry test counts
        // three anchors here, so both ways of tagging must work.
        list->setProperty(kTutorialAnchorProperty, QStringLiteral("openFolder"));
        column->addWidget(list, 1);
        window.show();
        QCoreApplication::processEvents();
    }

    CoachMarkOverlay *openOverlay()
    {
        // The window is the overlay's parent and deletes it if it is still there. The callback
        // holds this struct's address, so the struct must stay where it is while the overlay
        // lives.
        overlay = new CoachMarkOverlay(&window, [this] { ++closed; });
        overlay->show();
        QCoreApplication::processEvents();
        return overlay;
    }

    QWidget window;
    QPushButton *synth = nullptr;
    QPushButton *mixer = nullptr;
    QWidget *list = nullptr;
    CoachMarkOverlay *overlay = nullptr;
    int closed = 0;
};

class CoachMarkOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Language, text size and look are shared by the whole process. They are kept here and put
        // back in TearDown, so a test that changes them does not affect the next one.
        m_language = AppLanguage::shared().language();
        m_textSize = TextScale::shared().size();
        m_appearance = StudioLook::appearance();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
        // The bubble's size, and so where it lies, follows the text size.
        TextScale::shared().setSize(TextScale::Size::Standard);
    }
    void TearDown() override
    {
        StudioLook::setAppearance(m_appearance);
        TextScale::shared().setSize(m_textSize);
        AppLanguage::shared().setLanguage(m_language);
    }

    static QPointF centreOf(const QWidget *w) { return QRectF(w->geometry()).center(); }

    // The rectangle of `widget` in `overlay`'s coordinates, measured through
    // the screen rather than through the anchors.
    static QRectF onOverlay(const QWidget *widget, const QWidget *overlay)
    {
        // Going through global coordinates gives the right place whatever layouts and parents lie
        // between the two widgets.
        return QRectF(QPointF(overlay->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0)))),
                      QSizeF(widget->size()));
    }

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
    TextScale::Size m_textSize = TextScale::Size::Standard;
    Appearance m_appearance = Appearance::Dark;
};

TEST_F(CoachMarkOverlayTest, StepsWalkWithCounterBackNextAndGetStarted)
{
    StandInWindow w;
    CoachMarkOverlay *overlay = w.openOverlay();
    CoachMarkBubble *bubble = overlay->bubble();
    const QPointF middle(overlay->width() / 2.0, overlay->height() / 2.0);

    struct Expected {
        bool target;
        bool back;
        bool next;
    };
    // Steps 2 and 3 point at the first card, which a song without tracks
    // does not have: the bubble alone, in the middle.
    const Expected steps[] = {
        {true, false, true}, {false, true, true}, {false, true, true}, {true, true, true},
        {true, true, false},
    };
    // Clicks Next at the end of each step that offers it, so the step index keeps up with i. The
    // last step has no Next, and the overlay is still at index 4 after the loop.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(overlay->stepIndex(), i);
        EXPECT_EQ(bubble->counter()->accessibleName(), QStringLiteral("%1 / 5").arg(i + 1));
        EXPECT_EQ(overlay->target().has_value(), steps[i].target);
        // isVisibleTo asks whether the button would show if the bubble did, so the answer does not
        // depend on whether the bubble itself is on screen yet.
        EXPECT_EQ(bubble->backButton()->isVisibleTo(bubble), steps[i].back);
        EXPECT_EQ(bubble->nextButton()->isVisibleTo(bubble), steps[i].next);
        EXPECT_EQ(bubble->getStartedButton()->isVisibleTo(bubble), !steps[i].next);
        EXPECT_EQ(bubble->titleLabel()->text(), CoachStep::tutorialSteps()[i].title);
        if (!steps[i].target) {
            EXPECT_FALSE(overlay->holeRect().has_value());
            EXPECT_NEAR(centreOf(bubble).x(), middle.x(), 1.0);
            EXPECT_NEAR(centreOf(bubble).y(), middle.y(), 1.0);
        }
        if (steps[i].next)
            QTest::mouseClick(bubble->nextButton(), Qt::LeftButton);
    }
    // Back returns one step; Next is not offered past the last.
    QTest::mouseClick(bubble->backButton(), Qt::LeftButton);
    EXPECT_EQ(overlay->stepIndex(), 3);
    // Walking the steps, backwards or forwards, must not call the closing callback.
    EXPECT_EQ(w.closed, 0);
}

TEST_F(CoachMarkOverlayTest, CloseSkipAndGetStartedEachEndTheTutorialOnce)
{
    // Each way of closing gets a fresh window and overlay, so the count starts at 0 for all three.
    for (const char *which : {"close", "skip", "start"}) {
        SCOPED_TRACE(which);
        StandInWindow w;
        CoachMarkOverlay *overlay = w.openOverlay();
        CoachMarkBubble *bubble = overlay->bubble();
        QAbstractButton *button = bubble->closeButton();
        if (QByteArray(which) == "skip")
            button = bubble->skipButton();
        if (QByteArray(which) == "start") {
            // The start button is offered only on the last step, four steps on from the first.
            for (int i = 0; i < 4; ++i)
                overlay->goNext();
            button = bubble->getStartedButton();
        }
        QTest::mouseClick(button, Qt::LeftButton);
        // A second press while the overlay fades out is not a second close.
        button->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.closed > 0; }, 30'000));
        // Past the fade out, when a second close would have come.
        QTest::qWait(300);
        EXPECT_EQ(w.closed, 1);
    }
}

TEST_F(CoachMarkOverlayTest, MarksFollowTheControlWhenTheWindowResizes)
{
    StandInWindow w;
    CoachMarkOverlay *overlay = w.openOverlay();
    for (int i = 0; i < 4; ++i)
        overlay->goNext(); // the mixer button, at the right edge
    ASSERT_TRUE(overlay->holeRect());
    const QRectF before = *overlay->holeRect();
    const QPointF bubbleBefore = centreOf(overlay->bubble());
    // The opening reaches 10 past the control, but not past the window's edge.
    const auto opening = [&] {
        // Worked out afresh at each call from the button's present place, so the same lambda gives
        // the expected hole before and after the resize. The overlay fills this window, so the
        // button's geometry already is in overlay coordinates.
        return CoachMarkGeometry::hole(QRectF(w.mixer->geometry()), QSizeF(overlay->size()));
    };
    EXPECT_EQ(before, opening());
    EXPECT_LT(before.top(), w.mixer->geometry().top() - 5.0);

    w.window.resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->size(), w.window.size());
    ASSERT_TRUE(overlay->holeRect());
    EXPECT_EQ(*overlay->holeRect(), opening());
    // The window narrows from 1200 to 1000 and the button keeps its distance from the right edge,
    // so hole and bubble both move 200 to the left.
    EXPECT_NEAR(overlay->holeRect()->left() - before.left(), -200, 0.5);
    EXPECT_NEAR(centreOf(overlay->bubble()).x() - bubbleBefore.x(), -200, 1.0);
}

TEST_F(CoachMarkOverlayTest, ClicksInTheHoleAndOnTheDimmedWindowReachNoControl)
{
    StandInWindow w;
    int clicked = 0;
    // Connected to both buttons, so a click that got through the hole or through the dim would be
    // counted.
    QObject::connect(w.synth, &QAbstractButton::clicked, [&] { ++clicked; });
    QObject::connect(w.mixer, &QAbstractButton::clicked, [&] { ++clicked; });
    CoachMarkOverlay *overlay = w.openOverlay();
    for (int i = 0; i < 3; ++i)
        overlay->goNext(); // the mixdown button
    ASSERT_TRUE(overlay->holeRect());
    const QPoint inHole = w.synth->geometry().center();
    const QPoint onDim = w.mixer->geometry().center();
    // Makes sure the two points really test different things: one in the hole, one on the dimmed
    // part.
    ASSERT_TRUE(overlay->holeRect()->contains(QPointF(inHole)));
    ASSERT_FALSE(overlay->holeRect()->contains(QPointF(onDim)));
    // Neither point lies under the bubble, whose buttons do act.
    ASSERT_FALSE(overlay->bubble()->geometry().contains(inHole));
    ASSERT_FALSE(overlay->bubble()->geometry().contains(onDim));

    for (const QPoint at : {inHole, onDim}) {
        // The events go to the window's handle and not to a widget, so Qt picks the receiver by
        // position as it does for a real click. Sent straight to the button, they would bypass the
        // overlay and prove nothing.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.window.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(w.window.childAt(at), overlay);
    }
    EXPECT_EQ(clicked, 0);
    // A press that reached the button without its release would not count as a click but would
    // leave it held down.
    EXPECT_FALSE(w.synth->isDown());
    EXPECT_EQ(w.closed, 0);
}

TEST_F(CoachMarkOverlayTest, DimIsPaintedInBothLooksAndClearedOnlyInTheHole)
{
    // Points of the stand-in window: the track list at the bottom left, and
    // between the mixdown button and the hole's edge.
    struct Case {
        const char *name;
        Appearance look;
        int step;
        bool hole;
    };
    const Case cases[] = {
        {"dark, the mixdown step", Appearance::Dark, 3, true},
        {"light, the mixdown step", Appearance::Light, 3, true},
        {"dark, a step without its control", Appearance::Dark, 1, false},
        {"light, a step without its control", Appearance::Light, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudioLook::setAppearance(c.look);
        StandInWindow w;
        QPalette palette = w.window.palette();
        // The look's own window colour, so the two looks differ here too.
        palette.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioBackground));
        w.window.setPalette(palette);
        // A plain widget used as a window may not paint its palette's colour over its whole area
        // otherwise, and the far point needs a definite colour to be dimmed.
        w.window.setAutoFillBackground(true);
        const QPoint far(40, w.window.height() - 40);
        // Five to the left of the button is still inside the hole, which reaches 10 past the
        // control, but off the button itself.
        const QPoint nearControl(w.synth->geometry().left() - 5, w.synth->geometry().center().y());
        // Taken before the overlay exists, so it holds the colours that the dim has to darken.
        const QImage before = w.window.grab().toImage();

        CoachMarkOverlay *overlay = w.openOverlay();
        for (int i = 0; i < c.step; ++i)
            overlay->goNext();
        ASSERT_EQ(overlay->holeRect().has_value(), c.hole);
        ASSERT_FALSE(overlay->bubble()->geometry().contains(far));

        // 62 % black over whatever lies beneath, once the fade in is over.
        const auto dimmed = [](QRgb under, QRgb now) {
            // Black at 62 % leaves 38 % of each channel. A channel of 200 should become 76, and 73
            // to 79 passes, which allows for rounding.
            const int seen[] = {qRed(now), qGreen(now), qBlue(now)};
            const int beneath[] = {qRed(under), qGreen(under), qBlue(under)};
            for (int i = 0; i < 3; ++i) {
                if (std::abs(seen[i] - beneath[i] * 0.38) > 3)
                    return false;
            }
            return true;
        };
        // Both points judged in one picture: during the fade in, neither holds.
        const auto painted = [&](const QImage &after) {
            // Inside a hole the pixel must be exactly as it was. In a step without its control
            // there is no hole, so the same point must be dimmed like the rest.
            const bool nearAsExpected = c.hole ? after.pixel(nearControl) == before.pixel(nearControl)
                                               : dimmed(before.pixel(nearControl), after.pixel(nearControl));
            return dimmed(before.pixel(far), after.pixel(far)) && nearAsExpected;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted(w.window.grab().toImage()); }, 30'000));
    }
}

TEST_F(CoachMarkOverlayTest, TheMenuBarStaysUsableAndTheWindowsRemovalFades)
{
    MainWindow window;
    window.resize(1300, 820);
    window.show();
    QCoreApplication::processEvents();
    // The overlay deletes itself after its fade, so a QPointer is used to see it go without
    // touching a dead object.
    QPointer<CoachMarkOverlay> overlay = new CoachMarkOverlay(&window, [] {});
    overlay->show();
    QCoreApplication::processEvents();
    const QRect menu = window.menuWidget()->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the 1. With a menu 22 high,
    // bottom() is 21, the overlay starts at 22 and is 820 - 22 = 798 high.
    EXPECT_EQ(overlay->geometry(), QRect(0, menu.bottom() + 1, window.width(), window.height() - menu.bottom() - 1));
    EXPECT_EQ(window.childAt(menu.center()), window.menuWidget()) << "File → Open of the first step";
    window.resize(1400, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->geometry().bottom(), window.rect().bottom());

    // Taken away by the window: it fades, then goes, and ends nothing.
    overlay->dismiss();
    QCoreApplication::processEvents();
    // One turn after dismiss the overlay must still exist; its removal is awaited only afterwards.
    ASSERT_TRUE(overlay) << "gone without its fade";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay; }, 30'000));
}

TEST_F(CoachMarkOverlayTest, HoleAndRingsSitOnTheControlUnderAMenuBarAndToolbar)
{
    // A real main window: its menu bar and toolbar push the content down, and
    // the control sits inside margins of its own.
    MainWindow window;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Uneven margins give the button an offset of its own inside the content, so an overlay that
    // mixed up parent and window coordinates would miss it.
    column->setContentsMargins(23, 17, 23, 17);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *synth = new QPushButton(QStringLiteral("Mix"));
    synth->setFixedSize(140, 30);
    tutorialAnchor(synth, TutorialAnchor::synthButton);
    row->addWidget(synth);
    column->addLayout(row);
    column->addStretch(1);
    window.setCentralWidget(content);
    window.resize(1300, 820);
    window.show();
    QCoreApplication::processEvents();
    // The test needs the content to start below the top of the window, otherwise a missing offset
    // would go unnoticed.
    ASSERT_GT(window.centralWidget()->y(), 0) << "no chrome above the content";

    auto *overlay = new CoachMarkOverlay(&window, [] {});
    overlay->show();
    for (int i = 0; i < 3; ++i)
        overlay->goNext();
    QCoreApplication::processEvents();
    ASSERT_TRUE(overlay->holeRect());
    const QRectF control = onOverlay(synth, overlay);
    EXPECT_EQ(*overlay->target(), control);
    // The button lies at least 17 from the content's edges, so the hole is not cut and reaches the
    // full 10 on each side: 140 by 30 becomes 160 by 50.
    EXPECT_EQ(*overlay->holeRect(), control.adjusted(-10, -10, 10, 10));

    // The inner ring is drawn on the hole's edge, above and below alike.
    const QRectF hole = *overlay->holeRect();
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    // Each channel may differ from the accent by less than 60, so an edge pixel blended with its
    // surroundings still counts as the ring.
    const auto ringAt = [&](const QImage &image, int x, int y) {
        const QColor seen = image.pixelColor(x, y);
        return std::abs(seen.red() - accent.red()) < 60 && std::abs(seen.green() - accent.green()) < 60 &&
               std::abs(seen.blue() - accent.blue()) < 60;
    };
    // The overlay starts below the menu bar; the picture is the window's.
    const QPoint origin = overlay->mapTo(&window, QPoint());
    ASSERT_EQ(origin.y(), window.menuWidget()->geometry().bottom() + 1);
    const int x = origin.x() + static_cast<int>(hole.left()) + 30;
    const int top = origin.y() + static_cast<int>(hole.top());
    // The bottom of a QRectF is where the next row begins. A hole from 20 with height 50 ends at
    // 70, and its last row of pixels is 69.
    const int bottom = origin.y() + static_cast<int>(hole.bottom()) - 1;
    // Both edges in one picture, once the fade in no longer tints them.
    QImage image;
    // The comma stores the new picture first and then tests both edges in it. The picture that
    // passed stays in image for the checks below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return image = window.grab().toImage(), ringAt(image, x, top) && ringAt(image, x, bottom); },
        30'000));
    // Four pixels inside the hole the accent must be gone, so a thick ring or a hole filled with
    // the accent fails.
    EXPECT_FALSE(ringAt(image, x, top + 4));
    EXPECT_FALSE(ringAt(image, x, bottom - 4));
    // And the bubble lies below the control, off it.
    EXPECT_GE(overlay->bubble()->geometry().top(), control.bottom());
}

TEST_F(CoachMarkOverlayTest, HiddenOrUntaggedCarriersReportNothingAndLateOnesAreFound)
{
    StandInWindow w;
    TutorialAnchorRegistry &registry = TutorialAnchorRegistry::forWindow(w.synth);
    // Asking through a child or through the window itself must give the same registry, since it
    // belongs to the window.
    EXPECT_EQ(&registry, &TutorialAnchorRegistry::forWindow(&w.window));
    // The mixdown button, the mixer button and the list; the track card has no carrier yet.
    EXPECT_EQ(registry.anchors().keys().size(), 3);

    // Hiding is enough to drop the anchor even though the tag stays. After the button is shown
    // again, removing the tag alone must drop it too.
    w.synth->hide();
    EXPECT_FALSE(registry.anchors().contains(TutorialAnchor::synthButton));
    w.synth->show();
    tutorialAnchor(w.synth, std::nullopt);
    EXPECT_FALSE(registry.anchors().contains(TutorialAnchor::synthButton));

    // While the overlay is up, a carrier made later shows up in its step.
    CoachMarkOverlay *overlay = w.openOverlay();
    // The second step points at the track card, which does not exist yet, so the overlay starts
    // without a target.
    overlay->goNext();
    EXPECT_FALSE(overlay->target());
    QSignalSpy changed(&registry, &TutorialAnchorRegistry::anchorsChanged);
    auto *card = new QWidget(w.list);
    // The geometry is relative to the list, so the expected target below is mapped to the window,
    // which the overlay covers from its top left corner.
    card->setGeometry(10, 10, 200, 84);
    card->show();
    tutorialAnchor(card, TutorialAnchor::trackCard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->target().has_value(); }, 30'000));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(*overlay->target(), QRectF(QPointF(card->mapTo(&w.window, QPoint(0, 0))), QSizeF(200, 84)));

    // And one that goes away takes its marks with it.
    delete card;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay->target().has_value(); }, 30'000));
}

TEST_F(CoachMarkOverlayTest, BubbleFontsFollowExtraLargeText)
{
    // The height at the standard size is the baseline, so it is read before the text grows.
    TextScale::shared().setSize(TextScale::Size::Standard);
    StandInWindow w;
    CoachMarkBubble *bubble = w.openOverlay()->bubble();
    const int standardHeight = bubble->height();
    TextScale::shared().setSize(TextScale::Size::XLarge);
    // Waits for the bubble to lay itself out again. Once it has grown, its fonts are read at their
    // extra large sizes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble->height() > standardHeight; }, 30'000));
    EXPECT_EQ(bubble->titleLabel()->font().pixelSize(), 20);
    EXPECT_EQ(bubble->bodyLabel()->font().pixelSize(), 18);
    EXPECT_EQ(bubble->nextButton()->font().pixelSize(), 17);
    EXPECT_EQ(bubble->counter()->font().pixelSize(), 16);
}

// --- The arrangement's cards ------------------------------------------------

class TutorialAnchorArrangementTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        makeState();
        // The state is switched away from the home screen before the piano roll is built and
        // shown.
        state->setShowHome(false);
        window.resize(1200, 800);
        auto *column = new QVBoxLayout(&window);
        view = new PianoRollView(*state, &window);
        column->addWidget(view);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget *cardCarrier()
    {
        // Searches the whole tree and reports a second tagged card as a failure without stopping.
        // Returns null if no card carries the anchor, so callers assert on the result.
        const QList<QWidget *> all = window.findChildren<QWidget *>();
        QWidget *found = nullptr;
        for (QWidget *w : all) {
            if (w->property(kTutorialAnchorProperty).toString() == QLatin1String("trackCard")) {
                EXPECT_EQ(found, nullptr) << "two cards carry the anchor";
                found = w;
            }
        }
        return found;
    }

    QWidget window;
    PianoRollView *view = nullptr;
};

TEST_F(TutorialAnchorArrangementTest, OnlyTheFirstTrackCardReportsAndFollowsAMove)
{
    TutorialAnchorRegistry &registry = TutorialAnchorRegistry::forWindow(&window);
    PianoRollViewModel &model = state->pianoRollVM();
    MusicDocument empty;
    // A new document may bring tracks of its own; this test needs none, so that no card can hold
    // the anchor while the open folder anchor is still reported.
    empty.tracks.clear();
    model.setDocument(empty);
    QCoreApplication::processEvents();
    EXPECT_FALSE(registry.anchors().contains(TutorialAnchor::trackCard));
    EXPECT_TRUE(registry.anchors().contains(TutorialAnchor::openFolder));

    model.addTrack(QStringLiteral("A"), QString());
    model.addTrack(QStringLiteral("B"), QString());
    model.addTrack(QStringLiteral("C"), QString());
    QCoreApplication::processEvents();
    // Rows are looked up by track id because the indexes change with the move while the ids stay
    // with their tracks.
    const QList<QUuid> ids{model.document().tracks[0].id, model.document().tracks[1].id,
                           model.document().tracks[2].id};
    QWidget *card = cardCarrier();
    ASSERT_TRUE(card);
    EXPECT_TRUE(view->row(ids[0])->isAncestorOf(card));
    const QRectF first = registry.anchors().value(TutorialAnchor::trackCard);

    // Track C to the front: its card takes the anchor, at the first row's place.
    const MusicTrack moved = model.document().tracks[2];
    model.deleteTrack(2);
    model.insertTrack(moved, 0);
    QCoreApplication::processEvents();
    card = cardCarrier();
    ASSERT_TRUE(card);
    // The lookup by the old id also shows that the track kept its id when it was put back.
    EXPECT_TRUE(view->row(ids[2])->isAncestorOf(card));
    EXPECT_EQ(registry.anchors().value(TutorialAnchor::trackCard).top(), first.top());
}

} // namespace
