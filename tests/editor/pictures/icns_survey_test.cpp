#include "editor/pictures/icns_survey.h"

#include "editor/pictures/picture_bytes_fixture.h"

#include <QByteArray>
#include <QtEndian>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::icnsBlock;
using testing::icnsFile;

// A whole RGBA PNG of `side` x `side`, packed.
QByteArray rgbaPngOf(quint32 side)
{
    return testing::zeroPng(side, side, 8, 6, false, qsizetype(side) * (1 + 4 * side));
}

// A 16 x 16 RGBA PNG whose pixel data inflates to a hundred times its rows,
// in a few kilobytes: only inflating it shows the lie.
QByteArray rowsLiePng()
{
    return testing::zeroPng(16, 16, 8, 6, false, 100 * 16 * 65);
}

// The file with the big-endian field at `at` rewritten.
QByteArray withBigEndianField(QByteArray bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
    return bytes;
}

// The reader takes a raw block's size from its length: a 16 x 16 type may
// hold a picture of any size. Each entry is held to the size its type
// fixes, a PNG also to the bounds of any PNG, its PNGs' text together to
// one PNG's budget; the blocks must fill the file as its head and table of
// contents say.
TEST(IcnsSurveyTest, EachEntryIsHeldToItsTypeAndTheFileToItsBlocks)
{
    const QByteArray one = icnsFile({{"icp4", rgbaPngOf(16)}});
    const QByteArray listed = icnsFile({{"icp4", rgbaPngOf(16)}, {"ic07", rgbaPngOf(128)}}, true);
    const QByteArray textBomb =
        testing::zeroPng(16, 16, 8, 2, false, 16 * 49, Z_BEST_COMPRESSION,
                         testing::compressedTextChunk(7'900'000).repeated(10));
    const QByteArray fiveMegabytesOfText = testing::zeroPng(
        16, 16, 8, 2, false, 16 * 49, Z_BEST_COMPRESSION, testing::compressedTextChunk(5'000'000));
    const QByteArray jpeg2000 = QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12) + QByteArray(100, 'j');
    struct Case {
        const char *what;
        QByteArray bytes;
        bool withinBounds;
    };
    const std::vector<Case> cases = {
        {"a PNG of its type's size", one, true},
        {"sizes listed in a table of contents", listed, true},
        {"the largest size", icnsFile({{"ic10", rgbaPngOf(1024)}}), true},
        // 700 bytes fit no square: run-length coded colour of the group's size.
        {"raw colour and its mask",
         icnsFile({{"is32", QByteArray(700, '\x01')}, {"s8mk", QByteArray(256, '\x80')}}), true},
        {"run-length colour of 128 x 128", icnsFile({{"it32", QByteArray(20'000, '\x01')}}), true},
        {"16 x 12", icnsFile({{"icm8", QByteArray(192, '\x01')}}), true},
        {"32 x 32 and its mask", icnsFile({{"ICN#", QByteArray(256, '\x01')}}), true},
        // The reader takes 512 bytes of any type for a 64 x 64 picture.
        {"a block of a type no table lists", icnsFile({{"info", QByteArray(512, '\x01')}}), true},
        {"JPEG 2000, which nothing here decodes", icnsFile({{"ic09", jpeg2000}}), true},
        {"a block the reader passes over",
         icnsFile({{"a b ", QByteArray(1 << 20, '\0')}, {"icp4", rgbaPngOf(16)}}), true},
        {"a PNG of 5 MB of text", icnsFile({{"icp4", fiveMegabytesOfText}}), true},
        {"a variant's container",
         icnsFile({{"tile", icnsBlock({"is32", QByteArray(700, '\x01')})}}), true},

        {"a PNG of 32 x 32 under a type of 16 x 16", icnsFile({{"icp4", rgbaPngOf(32)}}), false},
        {"a PNG of 8,000 x 8,000",
         icnsFile({{"ic10", testing::pngHead(8000, 8000) + testing::pngChunk("IEND")}}), false},
        {"a PNG text bomb", icnsFile({{"icp4", textBomb}}), false},
        {"PNGs whose text passes the budget together",
         icnsFile({{"icp4", fiveMegabytesOfText}, {"icp5", fiveMegabytesOfText}}), false},
        {"raw pixels of 1,024 x 1,024 under a type of 16 x 16",
         icnsFile({{"is32", QByteArray(4 * 1024 * 1024, '\x10')}}), false},
        {"raw pixels of 2,048 x 2,048 under a type no table lists",
         icnsFile({{"zzzz", QByteArray(2048 * 2048 / 8, '\0')}}), false},
        {"raw pixels of 1,024 x 1,024 inside a variant's container",
         icnsFile({{"tile", icnsBlock({"is32", QByteArray(4 * 1024 * 1024, '\x10')})}}), false},
        // The file's head, then the first block's head.
        {"a head longer than the file", withBigEndianField(one, 4, quint32(one.size() + 1)), false},
        {"a head shorter than the file", withBigEndianField(one, 4, quint32(one.size() - 1)),
         false},
        {"a block running past the end", withBigEndianField(one, 12, quint32(one.size() - 8 + 1)),
         false},
        {"a block shorter than its head", withBigEndianField(one, 12, 4), false},
        {"a block of no type", withBigEndianField(one, 8, 0), false},
        {"a table of contents listing another length", withBigEndianField(listed, 20, 4), false},
        {"a table of contents listing fewer blocks",
         withBigEndianField(withBigEndianField(listed, 12, 16), 4, quint32(listed.size() - 8))
             .remove(16 + 8, 8),
         false},
    };
    for (const Case &c : cases) {
        const std::optional<IcnsSurvey> survey = IcnsSurvey::of(c.bytes);
        ASSERT_TRUE(survey.has_value()) << c.what;
        EXPECT_EQ(survey->withinBounds(), c.withinBounds) << c.what;
    }
    EXPECT_FALSE(IcnsSurvey::of(rgbaPngOf(16)).has_value());
    EXPECT_FALSE(IcnsSurvey::of(QByteArray("icn")).has_value());
}

// The reader decodes the first entry it takes for a picture, not a mask;
// that entry's PNG alone has its pixel data inflated.
TEST(IcnsSurveyTest, TheFirstPictureIsTheOneDecoded)
{
    const std::optional<IcnsSurvey> maskFirst = IcnsSurvey::of(
        icnsFile({{"s8mk", QByteArray(256, '\x80')}, {"is32", QByteArray(700, '\x01')}}));
    ASSERT_TRUE(maskFirst && maskFirst->decoded);
    EXPECT_EQ(*maskFirst->decoded, 1);
    EXPECT_EQ(maskFirst->entries[1].width, 16);
    EXPECT_EQ(maskFirst->entries[1].height, 16);

    const std::optional<IcnsSurvey> lieFirst =
        IcnsSurvey::of(icnsFile({{"icp4", rowsLiePng()}, {"icp5", rgbaPngOf(32)}}));
    ASSERT_TRUE(lieFirst && lieFirst->decoded);
    EXPECT_EQ(*lieFirst->decoded, 0);
    EXPECT_TRUE(lieFirst->entries[0].pngSurvey->inflatedBytes.has_value());
    EXPECT_FALSE(lieFirst->withinBounds());

    const std::optional<IcnsSurvey> lieLater =
        IcnsSurvey::of(icnsFile({{"icp5", rgbaPngOf(32)}, {"icp4", rowsLiePng()}}));
    ASSERT_TRUE(lieLater && lieLater->decoded);
    EXPECT_EQ(*lieLater->decoded, 0);
    EXPECT_EQ(lieLater->entries[0].width, 32);
    EXPECT_FALSE(lieLater->entries[1].pngSurvey->inflatedBytes.has_value());
    EXPECT_TRUE(lieLater->withinBounds());

    // A block of a length that fits no picture gives none.
    const std::optional<IcnsSurvey> none =
        IcnsSurvey::of(icnsFile({{"icnV", QByteArray(4, '\0')}}));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->entries.isEmpty());
    EXPECT_FALSE(none->decoded.has_value());
}

} // namespace
} // namespace orvel
