/*
 * Checks the arithmetic that places a picture behind a square crop window. The first test calls
 * the static crop calculation with explicit sizes, zooms and offsets. The others drive one
 * geometry object through zooming, dragging and resetting, where each step starts from the zoom
 * and offset the previous one left, so the order of calls matters.
 */
#include "editor/pictures/picture_crop_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

// Twice as wide as high: at zoom 1 the height just fills the window, so the picture can move
// sideways but not up or down.
PictureCropGeometry wide()
{
    PictureCropGeometry geometry;
    geometry.picture = QSizeF(1000, 500);
    return geometry;
}

TEST(PictureCropGeometryTest, TheCropFollowsZoomAndOffset)
{
    struct Case {
        QSizeF picture;
        double zoom;
        QPointF offset;
        QRectF crop;
    };
    // The crop's side is the picture's shorter side divided by the zoom, held to 1 to 4: zoom 9
    // counts as 4, and 500 / 4 = 125. A zoom that is not a number counts as 1, and an infinite
    // offset as centred, unlike a large finite one, which stops at the edge.
    const Case cases[] = {
        {{1000, 500}, 1, {}, {250, 0, 500, 500}},
        // 40 points right at a scale of 0.64 is 62.5 pixels towards the left edge.
        {{1000, 500}, 1, {40, 0}, {187.5, 0, 500, 500}},
        {{1000, 500}, 2, {}, {375, 125, 250, 250}},
        // Past the edge: the crop stops at the picture's border.
        {{1000, 500}, 1, {1000, 0}, {0, 0, 500, 500}},
        {{1000, 500}, 1, {-1000, 300}, {500, 0, 500, 500}},
        // A square picture at zoom 1 cannot move.
        {{640, 640}, 1, {50, -50}, {0, 0, 640, 640}},
        {{1000, 500}, std::numeric_limits<double>::quiet_NaN(),
         {std::numeric_limits<double>::infinity(), 0}, {250, 0, 500, 500}},
        {{1000, 500}, 9, {}, {437.5, 187.5, 125, 125}},
        // No pixels at all still gives a rectangle inside a 1 x 1 picture.
        {{0, 0}, 1, {}, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        const QRectF crop = PictureCropGeometry::cropRect(c.picture.width(), c.picture.height(),
                                                          PictureCropGeometry::kSide, c.zoom, c.offset);
        EXPECT_EQ(crop, c.crop) << c.picture.width() << "x" << c.picture.height() << " zoom "
                                << c.zoom << " offset " << c.offset.x() << "," << c.offset.y();
    }
}

TEST(PictureCropGeometryTest, ZoomStepsStayWithinOneToFour)
{
    PictureCropGeometry geometry = wide();
    // The seventh step would reach about 4.77 and is held at 4.
    const double expected[] = {1.25, 1.5625, 1.953125, 2.44140625, 3.0517578125, 3.814697265625, 4};
    for (const double zoom : expected) {
        geometry.setZoom(geometry.zoom * PictureCropGeometry::kZoomStep);
        EXPECT_DOUBLE_EQ(geometry.zoom, zoom);
    }
    EXPECT_FALSE(geometry.canZoomIn());
    geometry.setZoom(0.2);
    EXPECT_EQ(geometry.zoom, 1);
    EXPECT_FALSE(geometry.canZoomOut());
    // Infinity falls back to 1, not to the upper limit.
    geometry.setZoom(std::numeric_limits<double>::infinity());
    EXPECT_EQ(geometry.zoom, 1);
}

TEST(PictureCropGeometryTest, ZoomKeepsTheCentrePointAndZoomingOutPullsThePictureBack)
{
    PictureCropGeometry geometry = wide();
    geometry.setZoom(2);
    // The first argument is the offset the drag began at, the second the movement added to it.
    geometry.drag({}, {30, 20});
    EXPECT_EQ(geometry.offset, QPointF(30, 20));
    geometry.setZoom(4);
    EXPECT_EQ(geometry.offset, QPointF(60, 40)) << "the same picture point stays in the centre";

    // Dragged to the far corner, then zoomed out: the picture comes back in.
    geometry.drag(geometry.offset, {5000, 5000});
    EXPECT_EQ(geometry.offset, geometry.maxOffset(4));
    // With a 320-point window the offset is (1120, 480) at zoom 4. A quarter of that is (280,
    // 120), but zoom 1 allows only (160, 0).
    geometry.setZoom(1);
    EXPECT_EQ(geometry.offset, QPointF(geometry.maxOffset(1).x(), 0));
    const QRectF shown = geometry.pictureRect();
    EXPECT_LE(shown.left(), 0);
    EXPECT_GE(shown.right(), geometry.side);
    EXPECT_EQ(shown.top(), 0);
    EXPECT_EQ(shown.bottom(), geometry.side);
}

TEST(PictureCropGeometryTest, ResetReturnsToTheStart)
{
    PictureCropGeometry geometry = wide();
    EXPECT_TRUE(geometry.isAtStart());
    geometry.drag({}, {10, 0});
    EXPECT_FALSE(geometry.isAtStart());
    geometry.drag({10, 0}, {-10, 0});
    EXPECT_TRUE(geometry.isAtStart()) << "back exactly where it began";
    geometry.setZoom(3);
    geometry.reset();
    EXPECT_TRUE(geometry.isAtStart());
}

} // namespace
} // namespace orvel
