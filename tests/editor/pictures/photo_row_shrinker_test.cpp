/*
 * Compares the row-by-row shrinker with a slow average worked out over the whole picture at once.
 * Source rows go in from top to bottom, and a call that returns true has completed one target row
 * in the caller's buffer. The completed rows are joined and compared with the reference channel by
 * channel, while a picture kept at its own size must match exactly apart from its alpha.
 */
#include "editor/pictures/photo_row_shrinker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace orvel {
namespace {

// Pixels as 0xAARRGGBB words, the alpha byte random too: the shrinker must
// not let it into the result.
std::vector<quint32> noisyPicture(QSize size, unsigned seed)
{
    // This generator gives the same sequence for the same seed everywhere, so a failing size fails
    // again on the next run.
    std::mt19937 random(seed);
    std::vector<quint32> pixels(size_t(size.width()) * size_t(size.height()));
    for (quint32 &pixel : pixels)
        pixel = quint32(random());
    return pixels;
}

// The average of the source area each target pixel covers, in doubles.
std::vector<quint32> areaAverage(const std::vector<quint32> &source, QSize from, QSize to)
{
    const double stepX = double(from.width()) / to.width();
    const double stepY = double(from.height()) / to.height();
    // The length of the span from a to b that lies inside one source cell, or 0 if they do not
    // meet. Shrinking 7 to 3, target 1 spans 2.33 to 4.67 and takes 0.67 of cell 2, all of cell 3
    // and 0.67 of cell 4.
    auto overlap = [](double a, double b, int cell) {
        return std::max(0.0, std::min(b, double(cell + 1)) - std::max(a, double(cell)));
    };
    std::vector<quint32> result(size_t(to.width()) * size_t(to.height()));
    for (int ty = 0; ty < to.height(); ++ty) {
        for (int tx = 0; tx < to.width(); ++tx) {
            double sums[3] = {0, 0, 0};
            // The upper bound is capped at the source height because rounding in the product can
            // push the ceiling one row past the last.
            for (int sy = int(ty * stepY);
                 sy < std::min(from.height(), int(std::ceil((ty + 1) * stepY))); ++sy) {
                const double wy = overlap(ty * stepY, (ty + 1) * stepY, sy);
                for (int sx = int(tx * stepX);
                     sx < std::min(from.width(), int(std::ceil((tx + 1) * stepX))); ++sx) {
                    // Dividing by the covered area makes the weights of one target pixel add up to
                    // 1.
                    const double w =
                        wy * overlap(tx * stepX, (tx + 1) * stepX, sx) / (stepX * stepY);
                    const quint32 pixel = source[size_t(sy) * size_t(from.width()) + size_t(sx)];
                    for (int c = 0; c < 3; ++c)
                        sums[c] += w * ((pixel >> (8 * c)) & 0xff);
                }
            }
            // Alpha starts opaque and only the three colour channels are averaged into the word.
            quint32 pixel = 0xff000000u;
            for (int c = 0; c < 3; ++c)
                pixel |= quint32(std::lround(sums[c])) << (8 * c);
            result[size_t(ty) * size_t(to.width()) + size_t(tx)] = pixel;
        }
    }
    return result;
}

int largestChannelDifference(quint32 a, quint32 b)
{
    int largest = 0;
    // Alpha is compared as well, so source alpha leaking into the result counts as a difference.
    for (int c = 0; c < 4; ++c)
        largest =
            std::max(largest, std::abs(int((a >> (8 * c)) & 0xff) - int((b >> (8 * c)) & 0xff)));
    return largest;
}

TEST(PhotoRowShrinkerTest, EachPixelIsTheAverageOfTheAreaItCovers)
{
    struct Case {
        QSize from;
        QSize to;
    };
    // The sizes cover unchanged pictures, whole and fractional ratios, one axis shrinking alone,
    // and slight cuts such as 17 to 16, where target pixels straddle source pixels.
    const Case cases[] = {
        {{1, 1}, {1, 1}},     {{7, 5}, {7, 5}},     {{2, 2}, {1, 1}},     {{10, 10}, {1, 1}},
        {{64, 48}, {32, 24}}, {{7, 5}, {3, 2}},     {{9, 4}, {4, 4}},     {{4, 9}, {4, 4}},
        {{1, 6}, {1, 5}},     {{6, 1}, {5, 1}},     {{600, 7}, {409, 5}}, {{17, 13}, {16, 12}},
        {{300, 3}, {7, 1}},   {{33, 200}, {32, 3}},
    };
    for (const Case &c : cases) {
        const auto source = noisyPicture(c.from, unsigned(c.from.width() * 31 + c.to.width()));
        PhotoRowShrinker shrinker(c.from, c.to);
        std::vector<quint32> made;
        std::vector<quint32> row(size_t(c.to.width()));
        for (int y = 0; y < c.from.height(); ++y) {
            // The buffer is reused, so its contents are copied out as soon as a row is complete.
            if (shrinker.addRow(source.data() + size_t(y) * size_t(c.from.width()), row.data()))
                made.insert(made.end(), row.begin(), row.end());
        }
        const auto expected = areaAverage(source, c.from, c.to);
        // Stops here on a mismatch, because the loop below indexes both pictures by the size of
        // the first.
        ASSERT_EQ(made.size(), expected.size())
            << c.from.width() << "x" << c.from.height() << " to " << c.to.width() << "x"
            << c.to.height() << ": one row of the result for each of its rows";
        int worst = 0;
        for (size_t i = 0; i < made.size(); ++i)
            worst = std::max(worst, largestChannelDifference(made[i], expected[i]));
        // One level of slack allows for rounding that differs from the reference's.
        EXPECT_LE(worst, 1) << c.from.width() << "x" << c.from.height() << " to " << c.to.width()
                            << "x" << c.to.height();
    }
}

TEST(PhotoRowShrinkerTest, TheSameSizeCopiesThePicture)
{
    const QSize size(13, 4);
    const auto source = noisyPicture(size, 7);
    PhotoRowShrinker shrinker(size, size);
    std::vector<quint32> row(size_t(size.width()));
    for (int y = 0; y < size.height(); ++y) {
        // At equal sizes every source row must complete a target row at once.
        ASSERT_TRUE(shrinker.addRow(source.data() + size_t(y) * size_t(size.width()), row.data()));
        for (int x = 0; x < size.width(); ++x)
            EXPECT_EQ(row[size_t(x)],
                      source[size_t(y) * size_t(size.width()) + size_t(x)] | 0xff000000u)
                << x << "," << y;
    }
}

} // namespace
} // namespace orvel
