#include "editor/canvas/canvas_scroll_state.h"
#include "editor/canvas/canvas_scrolling.h"

#include "editor/editor_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

TEST(CanvasScrollingTest, PagesTwelvePointsBeforeTheRightEdgeWithA48Or30PointMargin)
{
    struct Case
    {
        double visibleWidth;
        double margin;
    };
    for (const Case &c : {Case{1200.0, 48.0}, Case{600.0, 30.0}}) {
        EXPECT_DOUBLE_EQ(pagingMargin(c.visibleWidth), c.margin);
        const QRectF visible(1000.0, 0.0, c.visibleWidth, 500.0);
        const double right = visible.right();
        EXPECT_FALSE(pagedOriginX(right - 12.5, visible, 100000.0)) << c.visibleWidth;
        const std::optional<double> paged = pagedOriginX(right - 12.0, visible, 100000.0);
        ASSERT_TRUE(paged) << c.visibleWidth;
        EXPECT_DOUBLE_EQ(*paged, right - 12.0 - c.margin);
        // Back to a playhead left of the view, and held at the canvas's end.
        EXPECT_DOUBLE_EQ(*pagedOriginX(500.0, visible, 100000.0), 500.0 - c.margin);
        EXPECT_DOUBLE_EQ(*pagedOriginX(right + 500.0, visible, right + 100.0), right + 100.0 - c.visibleWidth);
    }
    // A page of half a point or less is not taken (a margin of 0.2 at a width of 4).
    EXPECT_FALSE(pagedOriginX(99.9, QRectF(100.0, 0.0, 4.0, 10.0), 1000.0));
    EXPECT_TRUE(pagedOriginX(99.0, QRectF(100.0, 0.0, 4.0, 10.0), 1000.0));
}

TEST(CanvasScrollingTest, RecentresAPlayheadOutsideTheMiddleHalfAt35Percent)
{
    const QRectF visible(1000.0, 0.0, 800.0, 400.0);
    struct Case
    {
        double playheadX;
        std::optional<double> origin;
    };
    const Case cases[] = {
        {1200.0, std::nullopt}, {1600.0, std::nullopt}, {1400.0, std::nullopt},
        {1199.0, 1199.0 - 280.0}, {1601.0, 1601.0 - 280.0}, {100.0, 0.0}, {5000.0, 5000.0 - 280.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recentredOriginX(c.playheadX, visible), c.origin) << c.playheadX;
}

TEST(CanvasScrollingTest, AZoomKeepsTheCentreInPlace)
{
    // Centre at x 400 of 1000 and y 300 of 1200.
    const QRectF visible(200.0, 100.0, 400.0, 400.0);
    EXPECT_EQ(zoomAnchoredOrigin({1000, 1200}, {1500, 1800}, visible), QPointF(400.0, 250.0));
    // Held inside the new canvas (x), and at 0 before its start (y).
    EXPECT_EQ(zoomAnchoredOrigin({1000, 1200}, {500, 400}, QRectF(600.0, 100.0, 400.0, 400.0)), QPointF(100.0, 0.0));
    // An old canvas no more than a point wide anchors at the start.
    EXPECT_EQ(zoomAnchoredOrigin({1, 1}, {3000, 3000}, visible), QPointF(0.0, 0.0));
}

TEST(CanvasScrollingTest, RequestsShowTheirPlaceAt30And40Percent)
{
    EXPECT_EQ(pendingNoteOrigin(1000.0, 938.0, {1000.0, 500.0}), QPointF(700.0, 738.0));
    EXPECT_EQ(pendingNoteOrigin(100.0, 50.0, {1000.0, 500.0}), QPointF(0.0, 0.0));
    EXPECT_DOUBLE_EQ(pendingTickOriginX(2000.0, 1000.0), 1700.0);
    EXPECT_DOUBLE_EQ(pendingTickOriginX(200.0, 1000.0), 0.0);
}

TEST(CanvasScrollingTest, TheVerticalFitCentresThePitchRange)
{
    EXPECT_EQ(songPitchRange(song({track({note(0, 1, 79), note(0, 1, 55)}), track({note(0, 1, 60)})})),
              std::make_pair(int64_t(55), int64_t(79)));
    EXPECT_EQ(songPitchRange(song({track({}), track({})})), std::make_pair(int64_t(60), int64_t(60)));
    // Rows of 14: pitch 55 at 1008, pitch 79 at 672; the middle 840 at the centre.
    EXPECT_EQ(verticalFitOriginY(1008.0, 672.0, 400.0, 1792.0), 640.0);
    EXPECT_EQ(verticalFitOriginY(0.0, 0.0, 400.0, 1792.0), 0.0);
    EXPECT_EQ(verticalFitOriginY(1792.0, 1792.0, 400.0, 1792.0), 1392.0);
    EXPECT_EQ(verticalFitOriginY(1008.0, 672.0, 0.0, 1792.0), std::nullopt); // not laid out yet
}

TEST(CanvasScrollingTest, ThePlayheadStripSpansBothPositionsAndFourPointsMore)
{
    EXPECT_EQ(playheadStrip(100.0, 103.0, 900.0), QRectF(96.0, 0.0, 11.0, 900.0));
    EXPECT_EQ(playheadStrip(103.0, 100.0, 900.0), QRectF(96.0, 0.0, 11.0, 900.0));
}

TEST(CanvasScrollStateTest, AnnouncesOnlyChanges)
{
    CanvasScrollState state;
    QSignalSpy origins(&state, &CanvasScrollState::originChanged);
    QSignalSpy sizes(&state, &CanvasScrollState::visibleSizeChanged);
    state.setOrigin({10, 20});
    state.setOrigin({10, 20});
    state.setVisibleSize({300, 200});
    EXPECT_EQ(origins.count(), 1);
    EXPECT_EQ(sizes.count(), 1);
    EXPECT_EQ(state.visibleRect(), QRectF(10, 20, 300, 200));
}

} // namespace
} // namespace orvel
