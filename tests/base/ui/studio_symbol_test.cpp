/*
 * Checks that studioSymbol returns a picture in the colour, size and pixel ratio of each request,
 * and a null pixmap for a name it does not know. The requests repeat and differ by one property at
 * a time, so a picture carried over from an earlier request would show up in the measured ink or
 * width.
 */
#include "base/ui/studio_symbol.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The colour of the most opaque pixel, unpremultiplied.
QColor inkOf(const QPixmap &pixmap)
{
    // Premultiplied, a red of 220 at alpha 128 would read back as about 110; this format gives
    // 220.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts fully transparent, so a picture without ink gives alpha 0.
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return QColor::fromRgba(best);
}

// A symbol asked for again, in another colour, size or pixel ratio, is drawn
// as asked each time, and what a caller paints into its copy stays there.
TEST(StudioSymbolTest, EachRequestGetsItsOwnColourSizeAndRatio)
{
    const QString name = QStringLiteral("chevron.down");
    const struct {
        QColor color;
        double points;
        qreal ratio;
        int pixels;
    } cases[] = {
        {QColor(220, 30, 30), 16, 1.0, 16},
        {QColor(30, 30, 220), 16, 1.0, 16},
        {QColor(220, 30, 30), 16, 2.0, 32},
        {QColor(220, 30, 30), 11, 1.0, 11},
        {QColor(220, 30, 30, 128), 16, 1.0, 16},
        {QColor(220, 30, 30), 16, 1.0, 16},
    };
    // The second round asks for the same six again, after all the others have been drawn.
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            const QPixmap symbol = studioSymbol(name, c.color, c.points, c.ratio);
            ASSERT_FALSE(symbol.isNull());
            EXPECT_EQ(symbol.width(), c.pixels) << c.points << " " << c.ratio;
            EXPECT_DOUBLE_EQ(symbol.devicePixelRatio(), c.ratio);
            const QColor ink = inkOf(symbol);
            EXPECT_NEAR(ink.red(), c.color.red(), 2) << qPrintable(c.color.name(QColor::HexArgb));
            EXPECT_NEAR(ink.blue(), c.color.blue(), 2) << qPrintable(c.color.name(QColor::HexArgb));
            EXPECT_NEAR(ink.alpha(), c.color.alpha(), 2) << qPrintable(c.color.name(QColor::HexArgb));
        }
    }

    // QPixmap shares its data until written to, so painting must detach this copy from any other
    // holder.
    QPixmap painted = studioSymbol(name, Qt::black, 16);
    {
        QPainter p(&painted);
        p.fillRect(QRect(0, 0, 16, 16), Qt::green);
    }
    EXPECT_EQ(inkOf(studioSymbol(name, Qt::black, 16)), QColor(Qt::black));
}

TEST(StudioSymbolTest, AnUnknownNameGivesAnEmptyPicture)
{
    EXPECT_TRUE(studioSymbol(QStringLiteral("no.such.symbol"), Qt::black, 16).isNull());
    // Asked twice, since a failed first request must not change the answer to the next.
    EXPECT_TRUE(studioSymbol(QStringLiteral("no.such.symbol"), Qt::black, 16).isNull());
}

} // namespace
