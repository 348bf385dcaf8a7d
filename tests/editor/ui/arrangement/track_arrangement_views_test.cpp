// The arrangement's widgets driven through a real editing model: lanes and
// their binding, the ruler, the scroll bar, the splitter and the track card.
#include "editor/ui/arrangement/arrange_ruler_view.h"
#include "editor/ui/arrangement/arrange_scroll_bar.h"
#include "editor/ui/arrangement/arrange_splitter.h"
#include "editor/ui/side_view_fixture.h"
#include "base/ui/repaint_watch.h"
#include "editor/ui/arrangement/track_header_card.h"
#include "editor/ui/arrangement/track_lane_binding.h"
#include "editor/ui/arrangement/track_lane_view.h"
#include "editor/ui/arrangement/track_name_label.h"

#include "base/app_language.h"
#include "base/ui/hex_color.h"
#include "base/ui/popover_frame.h"
#include "base/ui/studio_look.h"
#include "base/studio_palette.h"
#include "editor/ui/voices/voice_avatar_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainterPath>
#include <QToolButton>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace orvel::test {
namespace {

// Records where it was asked to paint.
class RecordingLane : public TrackLaneView {
  public:
    using TrackLaneView::TrackLaneView;
    QList<QRect> painted;

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        for (const QRect &rect : event->region())
            painted.append(rect);
        TrackLaneView::paintEvent(event);
    }
};

// Whether the widget took the turn. Qt hands a turn from the window system
// that a widget leaves ignored on to its parent; one sent here stays with it.
bool wheel(QWidget &widget, QPoint angle, QPoint pixels = {})
{
    QWheelEvent event(QPointF(20, 20), widget.mapToGlobal(QPointF(20, 20)), pixels, angle,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

void gesture(QWidget &widget, Qt::NativeGestureType type, QPointF at, double value)
{
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                              widget.mapToGlobal(at), value, QPointF());
    QApplication::sendEvent(&widget, &event);
}

void doubleClick(QWidget &widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &twice);
}

void rightClick(QWidget &widget, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
}

QStringList actionTexts(const QMenu &menu, bool enabledOnly = false)
{
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator() && (!enabledOnly || action->isEnabled()))
            texts.append(action->text());
    }
    return texts;
}

class TrackArrangementViewsTest : public SideViewFixture
{
protected:
    void SetUp() override
    {
        SideViewFixture::SetUp();
        useJapanese();
    }

    void threeTracks()
    {
        model().setDocument(song({coloured({note(0, 480, 60), note(480, 480, 64)}, "#336699"),
                                  coloured({note(960, 480, 62)}, "#993333"),
                                  coloured({note(0, 1920, 70)}, "#339933")}));
    }
    QUuid id(qsizetype index) const { return m_model->document().tracks.at(index).id; }
};

// --- Lanes ------------------------------------------------------------------------------

TEST_F(TrackArrangementViewsTest, LanePixelsShowSelectionVeilAndNotes)
{
    threeTracks();
    model().arrangeViewportWidth = 600;
    TrackLaneView first;
    TrackLaneView second;
    first.resize(600, 84);
    second.resize(600, 84);
    TrackLaneBinding a(model(), id(0), first);
    TrackLaneBinding b(model(), id(1), second);
    const QImage selected = first.grab().toImage();
    const QImage other = second.grab().toImage();
    // Track 0 is current: its fill is brighter than the other's 18 % darker one.
    const QColor fill = selected.pixelColor(300, 4);
    EXPECT_TRUE(near(fill, colorFromHex(QStringLiteral("#336699")).darker(111), 12)) << describe(fill);
    // A note body (62 % towards black) where the first note lies.
    const QColor body = selected.pixelColor(16, 42 + 2 * ((84 - 16) / 13.0));
    EXPECT_LT(body.lightness(), fill.lightness() / 2) << describe(body);

    // Soloing track 2 dims the first two lanes under the veil.
    model().toggleTrackSolo(2);
    const QImage dimmed = second.grab().toImage();
    EXPECT_LT(dimmed.pixelColor(300, 4).lightness(), other.pixelColor(300, 4).lightness() * 0.6);
    EXPECT_FALSE(first.state().audible);
    model().toggleTrackMute(2);
    EXPECT_TRUE(first.state().audible);
}

// Between its corners the lane fills its grid lines and its outline as
// plain pixel columns and bands: they must give the pixels of the lines and
// the outline stroked over the veiled background. Notes that overlap fill
// their common part.
TEST_F(TrackArrangementViewsTest, LaneGridOutlineAndOverlapsMatchTheirStrokes)
{
    model().setDocument(song({coloured({note(0, 960, 60), note(480, 960, 60)}, "#336699")}));
    model().arrangeViewportWidth = 600;
    TrackLaneView lane;
    lane.resize(600, 84);
    TrackLaneBinding binding(model(), id(0), lane);
    ASSERT_TRUE(lane.state().isSelected);
    QImage drawn(lane.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(sentinel());
    {
        QPainter painter(&drawn);
        lane.paintLane(painter);
    }

    QImage stroked(lane.size(), QImage::Format_ARGB32_Premultiplied);
    stroked.fill(sentinel());
    {
        QPainter painter(&stroked);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(lane.rect()), 10, 10);
        painter.setClipPath(frame);
        painter.fillPath(frame, colorFromHex(QStringLiteral("#336699")));
        painter.fillRect(QRectF(lane.rect()), QColor::fromRgbF(0, 0, 0, 0.1f));
        for (int beat = 1; beat * 32 < 600; ++beat) {
            painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, beat % 4 ? 0.1f : 0.28f), 1.0));
            painter.drawLine(QLineF(beat * 32 + 0.5, 0, beat * 32 + 0.5, 84));
        }
        QPainterPath outline;
        outline.addRoundedRect(QRectF(lane.rect()).adjusted(1, 1, -1, -1), 9, 9);
        painter.strokePath(outline, QPen(StudioLook::color(StudioColor::StudioAccent), 2.0));
    }
    // A beat line, a bar line, the background between them, the outline's
    // bands; all clear of the notes.
    for (const QPoint at : {QPoint(160, 20), QPoint(256, 20), QPoint(200, 70), QPoint(300, 0),
                            QPoint(300, 1), QPoint(300, 82), QPoint(300, 83), QPoint(3, 20)})
        EXPECT_EQ(describe(drawn.pixelColor(at)), describe(stroked.pixelColor(at))) << at.x() << "," << at.y();

    // Pitch 60 alone sits in the middle of 13 rows: y = 8 + 6.5 rows.
    const int row = static_cast<int>(8 + 6.5 * (84 - 16) / 13.0);
    const QColor single = drawn.pixelColor(16, row);
    EXPECT_LT(single.lightness(), drawn.pixelColor(200, 70).lightness() / 2) << describe(single);
    EXPECT_EQ(describe(drawn.pixelColor(48, row)), describe(single)); // where both notes lie
}

TEST_F(TrackArrangementViewsTest, LaneClicksMenuAndBindingFollowTheModel)
{
    threeTracks();
    TrackLaneView lane;
    lane.resize(400, 84);
    TrackLaneBinding binding(model(), id(1), lane);
    QList<QString> calls;
    binding.onOpen = [&] { calls.append(QStringLiteral("open %1").arg(model().currentTrackIndex())); };

    doubleClick(lane, {30, 30});
    EXPECT_EQ(calls, QList<QString>{QStringLiteral("open 1")});

    model().selectTrack(qsizetype(0));
    lane.presentMenu = [&](QMenu &menu, const QPoint &) {
        calls.append(QStringLiteral("menu %1").arg(model().currentTrackIndex()));
        EXPECT_EQ(actionTexts(menu, true),
                  (QStringList{QStringLiteral("ピアノロールを開く"), QStringLiteral("トラックを複製"),
                               QStringLiteral("トラックを削除")}));
        menu.actions().last()->trigger();
    };
    rightClick(lane, {30, 30});
    settle();
    EXPECT_EQ(calls.last(), QStringLiteral("menu 1"));
    ASSERT_EQ(model().document().tracks.size(), 2);
    EXPECT_EQ(binding.index(), 1); // its track is gone; the lane keeps what it had

    // The lanes of the remaining tracks: one song track left means no delete.
    model().deleteTrack(0);
    TrackLaneView last;
    TrackLaneBinding lastBinding(model(), m_model->document().tracks[0].id, last);
    EXPECT_FALSE(last.canDelete());
    model().addTrack(QStringLiteral("Two"), QString());
    EXPECT_TRUE(last.canDelete());
}

TEST_F(TrackArrangementViewsTest, LaneWheelScrollsSidewaysAndPassesVerticalTurnsOn)
{
    model().setDocument(song({track({note(0, 480 * 400)})}));
    model().arrangeViewportWidth = 400;
    TrackLaneView lane;
    lane.resize(400, 84);
    TrackLaneBinding binding(model(), m_model->document().tracks[0].id, lane);

    // 12 points a wheel line, against the turn; a touchpad's points exactly.
    EXPECT_TRUE(wheel(lane, {-120, 0}));
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), 12.0);
    EXPECT_TRUE(wheel(lane, {0, 0}, {-7, 2}));
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), 19.0);
    EXPECT_TRUE(wheel(lane, {0, 0}, {5, -5})); // a tie is sideways
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), 14.0);
    // A mainly vertical turn is left for the list that holds the lanes.
    EXPECT_FALSE(wheel(lane, {0, -120}));
    EXPECT_FALSE(wheel(lane, {0, 0}, {3, -9}));
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), 14.0);
    // Beyond the end: the model's limit.
    EXPECT_TRUE(wheel(lane, {0, 0}, {-100000, 0}));
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), model().arrangeContentWidth() - 400);
}

// A pinch on a lane or on the ruler zooms around the pointer: the tick under
// it stays where it was. Other gestures change nothing.
TEST_F(TrackArrangementViewsTest, PinchZoomsAroundThePointer)
{
    struct Case
    {
        const char *where;
        double magnification;
        double pixelsPerBeat;
    };
    const Case cases[] = {{"lane", 0.5, 48.0}, {"lane", -0.5, 16.0}, {"ruler", 0.5, 48.0},
                          {"ruler", -0.75, 8.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + std::to_string(c.magnification));
        model().setDocument(song({track({note(0, 480 * 400)})}));
        model().setArrangePixelsPerBeat(32);
        model().arrangeViewportWidth = 400;
        model().setArrangeScrollX(600);
        TrackLaneView lane;
        lane.resize(400, 84);
        TrackLaneBinding binding(model(), id(0), lane);
        ArrangeRulerView ruler(model());
        ruler.resize(400, 24);
        QWidget &target = std::string(c.where) == "lane" ? static_cast<QWidget &>(lane) : ruler;
        const double tickUnder = (150 + model().arrangeScrollX()) / model().arrangeXMapping().pixelsPerTick;

        gesture(target, Qt::RotateNativeGesture, {150, 10}, 0.5);
        gesture(target, Qt::BeginNativeGesture, {150, 10}, 0);
        EXPECT_DOUBLE_EQ(model().arrangePixelsPerBeat(), 32.0);
        EXPECT_DOUBLE_EQ(model().arrangeScrollX(), 600.0);

        gesture(target, Qt::ZoomNativeGesture, {150, 10}, c.magnification);
        EXPECT_DOUBLE_EQ(model().arrangePixelsPerBeat(), c.pixelsPerBeat);
        EXPECT_NEAR((150 + model().arrangeScrollX()) / model().arrangeXMapping().pixelsPerTick, tickUnder, 1e-6);
        // The lane and the ruler draw the new mapping.
        EXPECT_EQ(lane.state().mapping, model().arrangeXMapping());
    }
}

TEST_F(TrackArrangementViewsTest, VoiceColourRecoloursEveryLaneOfTheVoice)
{
    MusicTrack a = track({note(0, 480)});
    a.characterName = QStringLiteral("Alto");
    MusicTrack b = track({note(0, 480)});
    b.characterName = QStringLiteral("Alto");
    model().setDocument(song({a, b}));
    TrackLaneView first;
    TrackLaneView second;
    TrackLaneBinding bindA(model(), id(0), first);
    TrackLaneBinding bindB(model(), id(1), second);
    voiceColors().setOverride(QStringLiteral("#AA3355"), QStringLiteral("Alto"));
    EXPECT_EQ(first.state().color, colorFromHex(QStringLiteral("#AA3355")));
    EXPECT_EQ(second.state().color, colorFromHex(QStringLiteral("#AA3355")));
}

TEST_F(TrackArrangementViewsTest, PlaybackRepaintsOnlyThePlayheadStrips)
{
    threeTracks();
    model().arrangeViewportWidth = 600;
    QWidget host;
    host.resize(600, 84);
    auto *lane = new RecordingLane(&host);
    lane->setGeometry(0, 0, 600, 84);
    TrackLaneBinding binding(model(), id(0), *lane);
    host.show();
    settle();

    auto picture = [&] {
        QImage image(lane->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(sentinel());
        QPainter painter(&image);
        lane->paintLane(painter);
        return image;
    };
    QImage patched = picture();
    const QRect left = lane->playheadStrip(0);
    lane->painted.clear();
    model().setPlayheadTick(480 * 4 + 100); // x 134.7
    settle();
    const QRect entered = lane->playheadStrip(480 * 4 + 100);
    ASSERT_FALSE(lane->painted.isEmpty());
    for (const QRect &rect : lane->painted)
        EXPECT_TRUE(left.contains(rect) || entered.contains(rect)) << rect.x() << "," << rect.width();

    // The two strips painted over the old picture give the new one. The lane
    // is not opaque: as on screen, what lies behind it is drawn first.
    {
        QPainter painter(&patched);
        painter.setClipRegion(QRegion(left) + QRegion(entered));
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(patched.rect(), sentinel());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        lane->paintLane(painter, QRectF(left.united(entered)));
    }
    const QImage whole = picture();
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (patched.pixel(x, y) != whole.pixel(x, y) && differing++ < 5)
                ADD_FAILURE() << "differs at " << x << "," << y;
    EXPECT_EQ(differing, 0);
}

// --- Ruler ------------------------------------------------------------------------------

TEST_F(TrackArrangementViewsTest, RulerSeeksAndMarksLoops)
{
    model().setDocument(song({track({note(0, 480 * 64)})}));
    ArrangeRulerView ruler(model());
    ruler.resize(600, 24);
    QList<int64_t> seeks;
    ruler.onSeek = [&](int64_t tick) { seeks.append(tick); };

    // 32 points per beat: 15 ticks per point.
    press(ruler, {100, 10});
    release(ruler, {100, 10});
    EXPECT_EQ(seeks, QList<int64_t>{1500});
    // A drag that began without Shift changes nothing more.
    press(ruler, {100, 10});
    move(ruler, {200, 10});
    release(ruler, {200, 10});
    EXPECT_EQ(seeks.size(), 2);
    EXPECT_FALSE(model().loopEnabled());

    // Shift-click without a drag: a zero loop the release switches off, at
    // the grid line nearest the click (tick 1500 lies halfway between two
    // sixteenths).
    press(ruler, {100, 10}, Qt::ShiftModifier);
    EXPECT_TRUE(model().loopEnabled());
    release(ruler, {100, 10}, Qt::ShiftModifier);
    EXPECT_FALSE(model().loopEnabled());
    EXPECT_EQ(model().loopStartTick(), 1560);
    EXPECT_EQ(model().loopEndTick(), 1560);

    // Dragging left of the anchor runs the loop from the pointer to the anchor.
    press(ruler, {200, 10}, Qt::ShiftModifier);
    move(ruler, {40, 10}, Qt::ShiftModifier);
    release(ruler, {40, 10}, Qt::ShiftModifier);
    EXPECT_EQ(model().loopStartTick(), 600);
    EXPECT_EQ(model().loopEndTick(), 3000);
    EXPECT_TRUE(model().loopEnabled());
    EXPECT_FALSE(ruler.loopAnchorTick());
    EXPECT_FALSE(ruler.toolTip().isEmpty());
}

TEST_F(TrackArrangementViewsTest, RulerReportsItsWidthAndReclampsTheScroll)
{
    model().setDocument(song({track({note(0, 480 * 100)})})); // 3,200 points
    ArrangeRulerView ruler(model());
    ruler.resize(400, 24);
    ruler.show();
    settle();
    EXPECT_DOUBLE_EQ(model().arrangeViewportWidth, 400);
    model().setArrangeScrollX(2800);
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), 2800);
    const double wide = model().arrangeContentWidth() - 100;
    ruler.resize(static_cast<int>(wide), 24);
    settle();
    EXPECT_DOUBLE_EQ(model().arrangeViewportWidth, static_cast<int>(wide));
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), model().arrangeContentWidth() - static_cast<int>(wide));
    // A vertical wheel over the ruler scrolls sideways.
    const double before = model().arrangeScrollX();
    wheel(ruler, {0, 120});
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), before - 12);
}

// --- Scroll bar -------------------------------------------------------------------------

TEST_F(TrackArrangementViewsTest, ScrollBarDragsPagesAndZooms)
{
    model().setDocument(song({track({note(0, 480 * 99)})}));
    model().arrangeViewportWidth = 300;
    ArrangeScrollBar bar(model());
    bar.resize(346, 16); // a 300-point track
    const double range = model().arrangeContentWidth() - 300;
    ASSERT_GT(range, 0);
    const QRectF knob = bar.geometryNow().knob();
    // Grab 5 points into the knob and drag 100 points.
    press(bar, {knob.left() + 5, 8});
    EXPECT_TRUE(bar.isDraggingKnob());
    move(bar, {knob.left() + 105, 8});
    EXPECT_NEAR(model().arrangeScrollX(), range * 100 / (300 - knob.width()), 1e-6);
    move(bar, {1000, 8});
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), range);
    release(bar, {1000, 8});
    EXPECT_FALSE(bar.isDraggingKnob());
    // Left of the knob: a page back.
    press(bar, {10, 8});
    release(bar, {10, 8});
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), range - 270);
    // A vertical wheel scrolls sideways.
    wheel(bar, {0, -120});
    EXPECT_DOUBLE_EQ(model().arrangeScrollX(), range - 258);

    bar.zoomInButton()->click();
    EXPECT_DOUBLE_EQ(model().arrangePixelsPerBeat(), 48);
    for (int i = 0; i < 8; ++i)
        bar.zoomInButton()->click();
    EXPECT_DOUBLE_EQ(model().arrangePixelsPerBeat(), 320);
    for (int i = 0; i < 20; ++i)
        bar.zoomOutButton()->click();
    EXPECT_DOUBLE_EQ(model().arrangePixelsPerBeat(), 4);
    EXPECT_FALSE(bar.zoomInButton()->toolTip().isEmpty());
}

// --- Splitter ---------------------------------------------------------------------------

// A note edit that leaves the song as long repaints no scroll bar; a longer
// song or a scroll moves the knob, drawn as on a bar made then.
TEST_F(TrackArrangementViewsTest, ScrollBarRepaintsOnlyWhenItsKnobMoves)
{
    model().setDocument(song({track({note(0, 480), note(480 * 40, 480)})}));
    model().arrangeViewportWidth = 300;
    const auto shown = [this] {
        auto bar = std::make_unique<ArrangeScrollBar>(model());
        bar->resize(346, 16);
        bar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        return bar;
    };
    const std::unique_ptr<ArrangeScrollBar> bar = shown();
    orvel::testing::RepaintWatch watch;
    watch.watch({bar.get()});
    watch.start();
    NoteEvent first = m_model->document().tracks[0].notes[0];
    first.pitch += 3;
    model().updateNote(first, 0);
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(watch.paints(bar.get()), 0);

    NoteEvent last = m_model->document().tracks[0].notes[1];
    last.tick = 480 * 90;
    model().updateNote(last, 0);
    QImage image = orvel::testing::onScreen(*bar);
    EXPECT_GT(watch.paints(bar.get()), 0);
    EXPECT_EQ(orvel::testing::pixelsDiffering(image, orvel::testing::onScreen(*shown())), 0);

    watch.start();
    model().setArrangeScrollX(120);
    image = orvel::testing::onScreen(*bar);
    EXPECT_GT(watch.paints(bar.get()), 0);
    EXPECT_EQ(orvel::testing::pixelsDiffering(image, orvel::testing::onScreen(*shown())), 0);
}

TEST_F(TrackArrangementViewsTest, SplitterReportsDragsFromThePress)
{
    ArrangeSplitter splitter(ArrangeSplitter::Axis::Vertical);
    splitter.resize(5, 80);
    QList<QString> calls;
    splitter.onBegin = [&] { calls.append(QStringLiteral("begin")); };
    splitter.onDrag = [&](double d) { calls.append(QString::number(d)); };
    EXPECT_EQ(splitter.cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(ArrangeSplitter(ArrangeSplitter::Axis::Horizontal).cursor().shape(), Qt::SplitVCursor);

    press(splitter, {2, 40});
    move(splitter, {2.4, 40.4});
    release(splitter, {2.4, 40.4});
    EXPECT_TRUE(calls.isEmpty());

    press(splitter, {2, 40});
    move(splitter, {32, 45});
    EXPECT_TRUE(splitter.isDragging());
    move(splitter, {2, 40});
    release(splitter, {2, 40});
    EXPECT_EQ(calls, (QList<QString>{QStringLiteral("begin"), QStringLiteral("30"), QStringLiteral("0")}));
    EXPECT_FALSE(splitter.isDragging());
}

// --- Track card -------------------------------------------------------------------------

namespace {

// Cards of the first two tracks, one above the other, as the track view holds them.
struct CardPair {
    std::unique_ptr<QWidget> window;
    TrackHeaderCard *first = nullptr;
    TrackHeaderCard *second = nullptr;
};

CardPair showCards(PianoRollViewModel &model)
{
    CardPair pair;
    pair.window = std::make_unique<QWidget>();
    pair.window->resize(300, 2 * TrackHeaderCard::kHeight);
    pair.first = new TrackHeaderCard(model, model.document().tracks.at(0).id, pair.window.get());
    pair.second = new TrackHeaderCard(model, model.document().tracks.at(1).id, pair.window.get());
    pair.first->setGeometry(0, 0, 300, TrackHeaderCard::kHeight);
    pair.second->setGeometry(0, TrackHeaderCard::kHeight, 300, TrackHeaderCard::kHeight);
    pair.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pair.window.get()));
    return pair;
}

} // namespace

// A card repaints the piece an edit changed and what that dims, never its
// picture, texts and other controls for a change they do not show; after
// each change the cards show what cards made then show.
TEST_F(TrackArrangementViewsTest, ACardRepaintsOnlyWhatAnEditChanges)
{
    threeTracks();
    CardPair cards = showCards(model());
    orvel::testing::RepaintWatch watch;
    const auto pieces = [](TrackHeaderCard *card) {
        QList<QWidget *> list;
        list << card->avatar() << card->nameLabel() << card->voiceButton() << card->muteSwitch()
             << card->soloSwitch() << card->panFader() << card->volumeFader();
        return list;
    };
    for (TrackHeaderCard *card : {cards.first, cards.second})
        for (QWidget *piece : pieces(card))
            watch.watch({piece});
    const auto paintedPieces = [&](TrackHeaderCard *card) {
        QStringList painted;
        for (QWidget *piece : pieces(card))
            if (watch.paints(piece) > 0)
                painted << QString::fromLatin1(piece->metaObject()->className());
        return painted.join(QLatin1Char(' '));
    };
    const auto matchesFreshCards = [&] {
        const QImage shown = orvel::testing::onScreen(*cards.window);
        CardPair fresh = showCards(model());
        EXPECT_EQ(orvel::testing::pixelsDiffering(shown, orvel::testing::onScreen(*fresh.window)), 0);
    };

    // A note moved: nothing on the cards shows it.
    watch.start();
    NoteEvent note = m_model->document().tracks[0].notes[0];
    note.pitch += 2;
    model().updateNote(note, 0);
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(paintedPieces(cards.first), QString());
    EXPECT_EQ(paintedPieces(cards.second), QString());

    // The first track muted: its switch, and its picture that dims.
    watch.start();
    model().toggleTrackMute(0);
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(paintedPieces(cards.first), QStringLiteral("orvel::VoiceAvatarView orvel::TrackToggleButton"));
    EXPECT_EQ(paintedPieces(cards.second), QString());
    matchesFreshCards();

    // The second soloed: its switch, and the first's picture no longer dims
    // (its mute still holds it silent, so it stays dimmed).
    watch.start();
    model().toggleTrackSolo(1);
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(paintedPieces(cards.first), QString());
    EXPECT_EQ(paintedPieces(cards.second), QStringLiteral("orvel::TrackToggleButton"));
    matchesFreshCards();

    // The volume moved: the fader. The second track made current: the
    // border, over the edges of the picture and the fader it runs past.
    watch.start();
    model().setTrackVolume(0.5, 0);
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(paintedPieces(cards.first), QStringLiteral("orvel::VerticalVolumeSlider"));
    matchesFreshCards();
    watch.start();
    model().selectTrack(1);
    orvel::testing::RepaintWatch::settle();
    for (TrackHeaderCard *card : {cards.first, cards.second}) {
        EXPECT_EQ(watch.paints(card->nameLabel()), 0);
        EXPECT_EQ(watch.paints(card->voiceButton()), 0);
        EXPECT_EQ(watch.paints(card->muteSwitch()), 0);
        EXPECT_EQ(watch.paints(card->panFader()), 0);
    }
    matchesFreshCards();

    // Heard again: the picture at full opacity, as an undimmed card draws it.
    watch.start();
    model().toggleTrackSolo(1);
    model().toggleTrackMute(0);
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(watch.paints(cards.first->nameLabel()), 0);
    matchesFreshCards();

    // A new colour: the picture, the voice button and the pan knob.
    watch.start();
    model().setTrackColor(QStringLiteral("#AA5500"), 0);
    orvel::testing::RepaintWatch::settle();
    EXPECT_GT(watch.paints(cards.first->voiceButton()), 0);
    EXPECT_GT(watch.paints(cards.first->avatar()), 0);
    EXPECT_EQ(watch.paints(cards.first->nameLabel()), 0);
    matchesFreshCards();

    // The other look reaches the cards as they are.
    const Appearance look = StudioLook::appearance();
    StudioLook::setAppearance(look == Appearance::Dark ? Appearance::Light : Appearance::Dark);
    matchesFreshCards();
    StudioLook::setAppearance(look);
}

class TrackCardTest : public TrackArrangementViewsTest
{
protected:
    void SetUp() override
    {
        TrackArrangementViewsTest::SetUp();
        m_saved = TrackHeaderCard::parts();
        TrackHeaderCard::Parts &parts = TrackHeaderCard::parts();
        parts.makeFader = [this](QWidget *parent, TrackHeaderCard::FaderKind kind, std::function<void()> begin,
                                 std::function<void(double)> change) -> TrackHeaderCard::Fader {
            if (kind == TrackHeaderCard::FaderKind::Volume) {
                volumeBegin = begin;
                volumeChange = change;
            }
            return {new QWidget(parent), [](double, const QColor &) {}};
        };
        parts.makeSwitch = [this](QWidget *parent, TrackHeaderCard::SwitchKind kind, const QColor &,
                                  std::function<QString()> key, std::function<void()> toggle)
            -> TrackHeaderCard::Switch {
            if (kind == TrackHeaderCard::SwitchKind::Mute) {
                muteToggle = toggle;
                muteKey = key;
            }
            return {new QWidget(parent), [](bool) {}};
        };
        parts.hasVoiceImage = [this](const QString &voice) { return pictured.contains(voice); };
    }
    void TearDown() override
    {
        TrackHeaderCard::parts() = m_saved;
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        TrackArrangementViewsTest::TearDown();
    }

    QStringList menuOf(TrackHeaderCard &card, bool enabledOnly = false)
    {
        QStringList texts;
        card.presentMenu = [&](QMenu &menu, const QPoint &) { texts = actionTexts(menu, enabledOnly); };
        rightClick(card, {150, 40});
        return texts;
    }

    std::function<void()> volumeBegin;
    std::function<void(double)> volumeChange;
    std::function<void()> muteToggle;
    std::function<QString()> muteKey;
    QStringList pictured;

private:
    TrackHeaderCard::Parts m_saved;
};

TEST_F(TrackCardTest, DimsTheCardPictureUnderTheGainRule)
{
    threeTracks();
    TrackHeaderCard a(model(), id(0));
    TrackHeaderCard b(model(), id(1));
    auto opacity = [](TrackHeaderCard &card) {
        return qobject_cast<VoiceAvatarView *>(card.avatar())->opacity();
    };
    EXPECT_DOUBLE_EQ(opacity(a), 1.0);
    model().toggleTrackSolo(1);
    EXPECT_DOUBLE_EQ(opacity(a), 0.45);
    EXPECT_DOUBLE_EQ(opacity(b), 1.0);
    model().toggleTrackMute(1); // soloed and muted: dims, and no longer dims the others
    EXPECT_DOUBLE_EQ(opacity(b), 0.45);
    EXPECT_DOUBLE_EQ(opacity(a), 1.0);
}

TEST_F(TrackCardTest, ClicksAnywhereSelectAndDoubleClicksOpen)
{
    threeTracks();
    TrackHeaderCard card(model(), id(2));
    card.resize(300, 84);
    card.show();
    settle();
    int opened = 0;
    card.onOpenRoll = [&] { ++opened; };
    // The gap between the picture and the column, and the space above the name.
    press(card, {86, 3});
    release(card, {86, 3});
    EXPECT_EQ(model().currentTrackIndex(), 2);
    EXPECT_EQ(opened, 0);
    model().selectTrack(qsizetype(0));
    doubleClick(card, {200, 2});
    EXPECT_EQ(model().currentTrackIndex(), 2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(card.accessibleName(), m_model->document().tracks[2].name);
}

TEST_F(TrackCardTest, AccessibleCardIsNamedForItsTrackAndItsOneActionOpensIt)
{
    threeTracks();
    TrackHeaderCard card(model(), id(2));
    int opened = 0;
    card.onOpenRoll = [&] { ++opened; };
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&card);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), m_model->document().tracks[2].name);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->actionNames(), QStringList{QStringLiteral("ピアノロールを開く")});

    actions->doAction(QStringLiteral("押す"));
    EXPECT_EQ(opened, 0);
    actions->doAction(actions->actionNames().first());
    EXPECT_EQ(model().currentTrackIndex(), 2);
    EXPECT_EQ(opened, 1);

    model().renameTrack(2, QStringLiteral("Bass"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Bass"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En); // the fixture puts it back
    EXPECT_EQ(actions->actionNames(), QStringList{QStringLiteral("Open Piano Roll")});

    // The card of a deleted track offers nothing that acts.
    model().selectTrack(qsizetype(0));
    model().deleteTrack(2);
    actions->doAction(actions->actionNames().first());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(model().currentTrackIndex(), 0);
}

TEST_F(TrackCardTest, RenameTrimsKeepsBlankNamesAndDropsDeletedTracks)
{
    threeTracks();
    const QString before = m_model->document().tracks[1].name;
    auto card = std::make_unique<TrackHeaderCard>(model(), id(1));
    card->show();
    card->startRename();
    card->nameField()->setText(QStringLiteral("   "));
    key(*card->nameField(), Qt::Key_Return);
    EXPECT_EQ(m_model->document().tracks[1].name, before);
    EXPECT_FALSE(card->isRenaming());

    card->startRename();
    card->nameField()->setText(QStringLiteral("  Alto \n"));
    key(*card->nameField(), Qt::Key_Return);
    EXPECT_EQ(m_model->document().tracks[1].name, QStringLiteral("Alto"));

    card->startRename();
    card->nameField()->setText(QStringLiteral("Gone"));
    key(*card->nameField(), Qt::Key_Escape);
    EXPECT_EQ(m_model->document().tracks[1].name, QStringLiteral("Alto"));

    // Hiding the card while renaming keeps the edit.
    card->startRename();
    card->nameField()->setText(QStringLiteral("Tenor"));
    card->hide();
    EXPECT_EQ(m_model->document().tracks[1].name, QStringLiteral("Tenor"));

    // The track is deleted during the rename: no track changes, the field closes.
    card->show();
    card->startRename();
    card->nameField()->setText(QStringLiteral("Bass"));
    model().deleteTrack(1);
    card.reset();
    for (const MusicTrack &t : m_model->document().tracks)
        EXPECT_NE(t.name, QStringLiteral("Bass"));
}

TEST_F(TrackCardTest, MenuItemsFollowVoicePictureAndTrackCount)
{
    model().setDocument(song({track({note(0, 480)})}));
    TrackHeaderCard plain(model(), id(0));
    plain.resize(300, 84);
    const QStringList one = menuOf(plain, true);
    EXPECT_FALSE(one.contains(QStringLiteral("トラックを削除")));
    EXPECT_FALSE(one.contains(QStringLiteral("声の絵を選ぶ…")));
    EXPECT_EQ(static_cast<QAbstractButton *>(plain.voiceButton())->accessibleName(),
              QStringLiteral("このトラックで歌う声を選ぶ（▶で試聴できます）"));

    MusicTrack voiced = track({note(0, 480)});
    voiced.characterName = QStringLiteral("Alto");
    model().insertTrack(voiced, 1);
    TrackHeaderCard card(model(), id(1));
    card.resize(300, 84);
    QStringList items = menuOf(card, true);
    EXPECT_TRUE(items.contains(QStringLiteral("トラックを削除")));
    EXPECT_TRUE(items.contains(QStringLiteral("声の絵を選ぶ…")));
    EXPECT_FALSE(items.contains(QStringLiteral("声の絵を外す")));
    EXPECT_FALSE(items.contains(QStringLiteral("声の元の色に戻す")));
    pictured = {QStringLiteral("Alto")};
    voiceColors().setOverride(QStringLiteral("#AA3355"), QStringLiteral("Alto"));
    items = menuOf(card, true);
    EXPECT_TRUE(items.contains(QStringLiteral("声の絵を外す")));
    EXPECT_TRUE(items.contains(QStringLiteral("声の元の色に戻す")));

    // Delete and duplicate from the menu, each one undo step.
    card.presentMenu = [](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions())
            if (action->text() == QStringLiteral("トラックを複製"))
                action->trigger();
    };
    rightClick(card, {150, 40});
    settle();
    EXPECT_EQ(m_model->document().tracks.size(), 3);
    model().undo();
    EXPECT_EQ(m_model->document().tracks.size(), 2);
}

TEST_F(TrackCardTest, FaderDragIsOneStepAndMuteTwiceIsTwo)
{
    threeTracks();
    TrackHeaderCard card(model(), id(0));
    const qsizetype steps = model().undoStack().size();
    ASSERT_TRUE(volumeBegin && volumeChange);
    volumeBegin();
    for (double v : {0.9, 0.7, 0.5, 0.4})
        volumeChange(v);
    EXPECT_DOUBLE_EQ(m_model->document().tracks[0].volume, 0.4);
    ASSERT_EQ(model().undoStack().size(), steps + 1);
    EXPECT_EQ(model().undoHistoryLabels().first(), QStringLiteral("音量"));

    EXPECT_EQ(muteKey(), QStringLiteral("ミュート"));
    muteToggle();
    EXPECT_EQ(muteKey(), QStringLiteral("ミュート解除"));
    muteToggle();
    EXPECT_EQ(model().undoStack().size(), steps + 3);
}

TEST_F(TrackCardTest, VoicelessCardWarningAndColourPopover)
{
    threeTracks();
    TrackHeaderCard card(model(), id(0));
    card.resize(300, 84);
    bool warned = false;
    card.needsSynthesis = [&](const QUuid &) { return warned; };
    card.refresh();
    EXPECT_TRUE(card.warning()->isHidden());
    warned = true;
    card.refresh();
    EXPECT_FALSE(card.warning()->isHidden());

    card.show();
    card.openColorPicker();
    ASSERT_TRUE(card.colorPopover());
    EXPECT_TRUE(card.colorPopover()->isVisible());
    card.colorPopover()->hide();
}

} // namespace
} // namespace orvel::test
