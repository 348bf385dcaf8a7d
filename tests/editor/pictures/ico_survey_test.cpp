#include "editor/pictures/ico_survey.h"

#include "editor/pictures/picture_bytes_fixture.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::iconBitmap;
using testing::IconEntry;
using testing::iconFile;

// A whole RGBA PNG of `side` x `side`, packed.
QByteArray squarePng(quint32 side)
{
    return testing::zeroPng(side, side, 8, 6, false, qsizetype(side) * (1 + 4 * side));
}

// A PNG of 16 x 16 after a plain text chunk of `textBytes` bytes.
QByteArray pngWithText(qsizetype textBytes)
{
    return testing::zeroPng(16, 16, 8, 6, false, 16 * 65, Z_BEST_COMPRESSION,
                            testing::pngChunk("tEXt" + QByteArray(textBytes, 'a')));
}

// The icon with one little-endian field of its directory rewritten.
QByteArray withField(QByteArray icon, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        icon[at + i] = char((value >> (8 * i)) & 0xff);
    return icon;
}

// Each picture an icon holds is surveyed as what it is, and held to the
// size its directory entry says (0 for 256); its bytes must lie in the file,
// and its PNGs' text together within what one PNG may hold.
TEST(IcoSurveyTest, EachPictureIsHeldToItsEntryAndToTheFile)
{
    const QByteArray bitmap16 = iconBitmap(16);
    const QByteArray png32 = squarePng(32);
    constexpr qint64 kText = PngSurvey::kMaxTextBytes;
    // An entry's length and offset sit 8 and 12 bytes into its row, the
    // first row 6 bytes into the file.
    const QByteArray one = iconFile({{16, 16, bitmap16}});
    struct Case {
        const char *what;
        QByteArray bytes;
        bool withinBounds;
    };
    const std::vector<Case> cases = {
        {"a bitmap of its entry's size", one, true},
        {"a PNG of its entry's size", iconFile({{32, 32, png32}}), true},
        {"a PNG of 256 x 256, written 0", iconFile({{0, 0, squarePng(256)}}), true},
        {"a cursor", iconFile({{16, 16, bitmap16}}, 2), true},
        {"several sizes", iconFile({{16, 16, bitmap16}, {32, 32, png32}, {0, 0, squarePng(256)}}),
         true},
        // The reader takes the entry's size, so a smaller picture asks no more.
        {"a bitmap smaller than its entry", iconFile({{32, 32, bitmap16}}), true},
        {"a PNG carrying an XMP packet", iconFile({{16, 16, testing::xmpProfilePng()}}), true},
        {"PNGs whose text together is within the budget",
         iconFile({{16, 16, pngWithText(kText / 2)}, {16, 16, pngWithText(kText / 2)}}), true},

        {"a PNG of 8,000 x 8,000 under an entry of 16 x 16",
         iconFile({{16, 16, testing::pngHead(8000, 8000) + testing::pngChunk("IEND")}}), false},
        {"a PNG one wider than its entry", iconFile({{32, 32, squarePng(33)}}), false},
        {"a PNG of 257 x 257 under 0", iconFile({{0, 0, squarePng(257)}}), false},
        {"a bitmap taller than its entry",
         iconFile({{16, 16, testing::bitmapInfoHeader(16, 64) + QByteArray(2048, '\0')}}), false},
        {"a bitmap of a negative height",
         iconFile({{0, 0, testing::bitmapInfoHeader(16, quint32(-32)) + QByteArray(2048, '\0')}}),
         false},
        {"a bitmap without its whole header", iconFile({{16, 16, bitmap16.left(39)}}), false},
        {"a PNG text bomb", iconFile({{16, 16, testing::textBombPng(10)}}), false},
        {"a PNG of 63 MB of text in 62 KB", iconFile({{16, 16, testing::textBombPng(8)}}), false},
        {"a PNG cut short: 63 bytes in all", iconFile({{1, 1, testing::cutShortPng()}}), false},
        {"PNGs whose text together passes the budget",
         iconFile({{16, 16, pngWithText(kText / 2)}, {16, 16, pngWithText(kText / 2 + 1)}}), false},
        {"a PNG pixel-data lie", iconFile({{1, 1, testing::pixelDataLiePng(10'000'000)}}), false},
        {"a PNG whose pixel data inflates to a hundred times its rows",
         iconFile({{64, 64, testing::zeroPng(64, 64, 8, 6, false, 100 * 64 * 257)}}), false},
        {"a PNG whose header declares no picture",
         iconFile({{16, 16, testing::zeroPng(16, 16, 8, 7, false, 16 * 65)}}), false},
        {"a picture starting past the end", withField(one, 6 + 12, quint32(one.size())), false},
        {"a picture running past the end", withField(one, 6 + 8, quint32(bitmap16.size() + 1)),
         false},
        {"an offset that wraps around",
         withField(withField(one, 6 + 12, 0xFFFFFFF0u), 6 + 8, 0x100u), false},
        {"a picture of no length", withField(one, 6 + 8, 0), false},
        {"a file ending in its directory", one.left(6 + 8), false},
        // Pictures that share their bytes would be surveyed and decoded as
        // often as the directory repeats them.
        {"one picture listed twice",
         [&] {
             QByteArray twice = iconFile({{16, 16, bitmap16}, {16, 16, bitmap16}});
             return withField(twice, 6 + 16 + 12, 6 + 2 * 16).left(6 + 2 * 16 + bitmap16.size());
         }(),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<IcoSurvey> survey = IcoSurvey::of(c.bytes);
        ASSERT_TRUE(survey.has_value());
        EXPECT_EQ(survey->withinBounds(), c.withinBounds);
    }

    const std::optional<IcoSurvey> several =
        IcoSurvey::of(iconFile({{16, 16, bitmap16}, {0, 0, squarePng(256)}}, 2));
    ASSERT_TRUE(several.has_value());
    EXPECT_TRUE(several->cursor);
    ASSERT_EQ(several->pictures.size(), 2);
    EXPECT_FALSE(several->pictures[0].png);
    EXPECT_EQ(several->pictures[0].width, 16);
    EXPECT_EQ(several->pictures[0].height, 16) << "the mask's half is not the picture's";
    EXPECT_TRUE(several->pictures[1].png);
    EXPECT_EQ(several->pictures[1].directoryWidth, 256);
    EXPECT_EQ(several->pictures[1].width, 256);

    // The reader decodes the first picture alone, so only its pixel data is
    // inflated; the others are judged by their bytes in the file.
    const std::optional<IcoSurvey> twoPngs =
        IcoSurvey::of(iconFile({{32, 32, png32}, {32, 32, png32}}));
    ASSERT_TRUE(twoPngs.has_value());
    ASSERT_EQ(twoPngs->pictures.size(), 2);
    EXPECT_EQ(twoPngs->pictures[0].pngSurvey->inflatedBytes, 32 * (1 + 4 * 32));
    EXPECT_FALSE(twoPngs->pictures[1].pngSurvey->inflatedBytes.has_value());

    for (const QByteArray &other :
         {QByteArray(), QByteArray("\0\0\1", 3), QByteArray("\0\0\3\0\1\0", 6),
          QByteArray("\1\0\1\0\1\0", 6), QByteArray("\0\0\1\0\0\0", 6), squarePng(16)})
        EXPECT_FALSE(IcoSurvey::of(other).has_value());
}

} // namespace
} // namespace orvel
