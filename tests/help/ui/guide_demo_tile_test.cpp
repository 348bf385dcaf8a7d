// A demo frame as the tile paints it, against the grid stroked line by line:
// the grid drawn once and reused must land on the same pixels at every pixel
// ratio, in both looks.
#include "guide_view_support.h"

#include "base/ui/studio_look.h"
#include "help/guide_demo_frames.h"
#include "help/ui/guide_demo_tile.h"

#include <QImage>
#include <QPainter>

namespace orvel {
namespace {

using GuideDemoFrames::Demo;

// Gives an image of size times ratio pixels, so 300 by 110 at 1.5 becomes 450 by 165, while
// painters keep working in points. The fill is needed because a new QImage holds undefined pixels,
// and it lets alpha tell painted pixels from bare ones.
QImage blank(QSizeF size, qreal dpr)
{
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// Takes the largest gap of the four channels, so one channel that is off cannot be averaged away.
int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(GuideDemoTileTest, TheGridLandsWhereItsLinesAreStroked)
{
    testing::LookAndLanguage restore;
    struct Case {
        Appearance look;
        QSizeF size;
        qreal dpr;
    };
    for (const Case &c : {Case{Appearance::Dark, {300, 110}, 1.0}, Case{Appearance::Light, {257, 110}, 1.0},
                          Case{Appearance::Dark, {257, 110}, 2.0}, Case{Appearance::Light, {300, 110}, 1.5}}) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << " wide at " << c.dpr);
        StudioLook::setAppearance(c.look);
        // At t = 0 the pencil demo is the grid and the pencil alone.
        QImage frame = blank(c.size, c.dpr);
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&frame);
            p.setRenderHint(QPainter::Antialiasing);
            GuideDemoTile::paintFrame(p, Demo::Pencil, 0.0, c.size, c.dpr);
        }
        QImage stroked = blank(c.size, c.dpr);
        {
            QPainter p(&stroked);
            p.setRenderHint(QPainter::Antialiasing);
            QColor hairline = StudioLook::color(StudioColor::StudioSubtleFill);
            // The reference pen must match the tile's hairline: the subtle fill at 0.4 of its own
            // alpha, half a point wide.
            hairline.setAlphaF(hairline.alphaF() * 0.4f);
            p.setPen(QPen(hairline, 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            for (const QLineF &line : GuideDemoFrames::backdropLines(
                     GuideDemoFrames::kBackdropRows, GuideDemoFrames::kBackdropCols, c.size.width(),
                     c.size.height()))
                p.drawLine(line);
        }
        const GuideDemoFrames::Frame f = GuideDemoFrames::frame(Demo::Pencil, 0.0, c.size.width(), c.size.height());
        // Notes would be painted by the tile but not by the reference, so the comparison only
        // holds without them.
        ASSERT_TRUE(f.notes.isEmpty());
        const QRectF pencil(f.iconCentre - QPointF(14, 14), QSizeF(28, 28));
        int worst = 0, gridPixels = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                // The pencil is missing from the reference, so its 28-point square is left out.
                // Pixels are divided by the ratio first, as the square is in points: pixel (300,
                // 100) at 2.0 is point (150, 50).
                if (pencil.contains(QPointF(x, y) / c.dpr))
                    continue;
                const QRgb want = stroked.pixel(x, y);
                // Counts the grid's pixels in the reference, since two empty images would also
                // agree.
                gridPixels += qAlpha(want) > 0;
                worst = std::max(worst, channelDifference(frame.pixel(x, y), want));
            }
        EXPECT_GT(gridPixels, 0);
        EXPECT_LE(worst, 1);
    }
}

} // namespace
} // namespace orvel
