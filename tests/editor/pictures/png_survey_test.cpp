#include "editor/pictures/png_survey.h"

#include "editor/pictures/picture_bytes_fixture.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

using testing::pngChunk;
using testing::pngHead;
using testing::zeroPng;

// The pixel data of a picture of any size is inflated.
constexpr qint64 kAnyPicture = std::numeric_limits<qint64>::max();

// A chunk of `type` whose data is `size` bytes, beginning with `start`: the
// survey counts the bytes, whatever they hold.
QByteArray chunkOfSize(const char *type, qsizetype size, const QByteArray &start = {})
{
    return pngChunk(QByteArray(type) + start + QByteArray(size - start.size(), 'x'));
}

// The filtered rows a header declares, counted by hand: a filter byte and
// the packed pixels a row, and for Adam7 the seven passes of every eighth,
// fourth or second pixel across and down.
TEST(PngSurveyTest, CountsTheFilteredRowsTheHeaderDeclares)
{
    constexpr quint32 kLargest = 0x7FFFFFFF;
    struct Case {
        const char *what;
        quint32 width;
        quint32 height;
        char bitDepth;
        char colourType;
        bool interlaced;
        std::optional<qint64> filteredBytes;
    };
    const Case cases[] = {
        {"RGBA, one pixel", 1, 1, 8, 6, false, 5},
        {"16-bit RGB", 3, 2, 16, 2, false, 2 * (1 + 18)},
        {"1-bit grey, bits rounded up to a byte", 10, 1, 1, 0, false, 1 + 2},
        {"4-bit palette", 5, 3, 4, 3, false, 3 * (1 + 3)},
        {"grey and alpha", 2, 2, 8, 4, false, 2 * (1 + 4)},
        // Passes of 1x1, 1x1, 2x1, 2x2, 4x2, 4x4 and 8x4 pixels.
        {"interlaced RGBA, 8 x 8", 8, 8, 8, 6, true, 5 + 5 + 9 + 2 * 9 + 2 * 17 + 4 * 17 + 4 * 33},
        // The first pass alone holds a pixel; empty passes take no filter byte.
        {"interlaced, one pixel", 1, 1, 8, 6, true, 5},
        // Passes of 1x1, -, -, 1x1, 2x1, 1x2 and 3x1 pixels of a bit each.
        {"interlaced 1-bit grey, 3 x 3", 3, 3, 1, 0, true, 2 + 2 + 2 + 2 * 2 + 2},
        {"the largest size in 1-bit grey", kLargest, kLargest, 1, 0, false,
         qint64(kLargest) * (1 + (qint64(kLargest) + 7) / 8)},
        {"the largest size in 16-bit RGBA passes 64 bits", kLargest, kLargest, 16, 6, false,
         std::nullopt},
        {"interlaced, the same", kLargest, kLargest, 16, 6, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PngSurvey> survey = PngSurvey::of(
            pngHead(c.width, c.height, c.bitDepth, c.colourType, c.interlaced), kAnyPicture);
        ASSERT_TRUE(survey.has_value());
        EXPECT_TRUE(survey->validHeader);
        EXPECT_EQ(survey->width, c.width);
        EXPECT_EQ(survey->height, c.height);
        EXPECT_EQ(survey->interlaced, c.interlaced);
        EXPECT_EQ(survey->filteredBytes, c.filteredBytes);
        EXPECT_EQ(survey->pixelDataBound().has_value(), c.filteredBytes.has_value());
    }
}

// A header declaring no picture a PNG can be is refused, whatever follows.
TEST(PngSurveyTest, AHeaderDeclaringNoPictureIsRefused)
{
    auto withHeaderBytes = [](int at, char value) {
        QByteArray png = zeroPng(1, 1, 8, 6, false, 5);
        png[8 + 8 + at] = value;
        return png;
    };
    const std::vector<std::pair<const char *, QByteArray>> refused = {
        {"no width", zeroPng(0, 1, 8, 6, false, 5)},
        {"no height", zeroPng(1, 0, 8, 6, false, 1)},
        {"a width past 2^31 - 1", zeroPng(0x80000000u, 1, 8, 6, false, 5)},
        {"colour type 1", zeroPng(1, 1, 8, 1, false, 5)},
        {"colour type 5", zeroPng(1, 1, 8, 5, false, 5)},
        {"colour type 7", zeroPng(1, 1, 8, 7, false, 5)},
        {"4-bit RGB", zeroPng(1, 1, 4, 2, false, 5)},
        {"16-bit palette", zeroPng(1, 1, 16, 3, false, 5)},
        {"3-bit grey", zeroPng(1, 1, 3, 0, false, 5)},
        {"2-bit grey and alpha", zeroPng(1, 1, 2, 4, false, 5)},
        {"compression method 1", withHeaderBytes(10, 1)},
        {"filter method 1", withHeaderBytes(11, 1)},
        {"interlace method 2", withHeaderBytes(12, 2)},
        {"a header of 12 bytes", QByteArray("\x89PNG\r\n\x1a\n", 8) +
                                     pngChunk(QByteArray("IHDR") + QByteArray(12, '\x01'))},
        {"pixel data before the header", QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IDAT") +
                                             zeroPng(1, 1, 8, 6, false, 5).mid(8)},
        {"just the signature", QByteArray("\x89PNG\r\n\x1a\n", 8)},
    };
    for (const auto &[what, bytes] : refused) {
        SCOPED_TRACE(what);
        const std::optional<PngSurvey> survey = PngSurvey::of(bytes, kAnyPicture);
        ASSERT_TRUE(survey.has_value());
        EXPECT_FALSE(survey->validHeader);
        EXPECT_FALSE(survey->withinBounds());
    }

    for (const QByteArray &other :
         {QByteArray(), QByteArray("\x89PNG\r\n", 6), QByteArray("\xFF\xD8\xFF\xE0", 4),
          QByteArray("\x8APNG\r\n\x1a\n", 8) + zeroPng(1, 1, 8, 6, false, 5).mid(8)})
        EXPECT_FALSE(PngSurvey::of(other, kAnyPicture).has_value());
}

// Text is judged by what it inflates to, the profile by what it takes in
// the file, and pixel data by both. Pixel data stored in uncompressed
// blocks is the most a real encoder writes; a 1 x 1 picture after a
// hundred megabytes of packed text, or whose pixel data inflates to ten
// megabytes, asks for far more than it shows, while an editor's XMP packet
// of a few hundred kilobytes is metadata as usual. A chunk declaring more
// than the file holds asks a decoder for memory the file never fills.
TEST(PngSurveyTest, ChunksAskingForMoreThanThePictureShowsAreRefused)
{
    constexpr qint64 kText = PngSurvey::kMaxTextBytes;
    constexpr qint64 kProfile = PngSurvey::kMaxProfileBytes;
    const QByteArray megabyteOfText = testing::compressedTextChunk(1'000'000);
    const QByteArray compressedInternational = QByteArray("Comment\0\1\0en\0\0", 14);
    const QByteArray plainInternational = QByteArray("Comment\0\0\0en\0\0", 14);
    // A compressed text chunk whose text, its keyword included, is `text`
    // bytes: the 9 of "Comment", its zero and the method, and letters.
    auto packedText = [](qint64 text) {
        return pngChunk(QByteArray("zTXtComment\0\0", 13) +
                        testing::zlibPacked(QByteArray(text - 9, 'a')));
    };
    // Pictures of 64 x 16 RGBA: 16 rows of 257 bytes. An animation's frames
    // follow the still picture, each stored.
    const QByteArray storedFrame = testing::zlibPacked(QByteArray(16 * 257, '\0'), 0);
    auto frame = [&](quint32 sequence) {
        QByteArray data("fdAT");
        testing::appendBigEndian32(data, sequence);
        return pngChunk(data + storedFrame);
    };
    const QByteArray animation = pngChunk(QByteArray("acTL") + QByteArray(8, '\0'));
    const QByteArray control = chunkOfSize("fcTL", 26);
    const QByteArray stillIdat = pngChunk("IDAT" + storedFrame);
    auto png = [](const QByteArray &chunks) { return pngHead(64, 16) + chunks + pngChunk("IEND"); };
    // Pictures of 64 x 64 RGBA (64 rows of 257 bytes) whose pixel data is
    // packed zeros of the length given, in chunks of `chunkBytes` at most:
    // zeros pack about a thousandfold, well within what the rows allow.
    constexpr qint64 kRows = 64 * 257;
    constexpr qint64 kSlack = PngSurvey::kInflatedSlackBytes;
    auto inflatingTo = [](qint64 inflated, qsizetype chunkBytes = 1 << 30) {
        const QByteArray packed = testing::zlibPacked(QByteArray(inflated, '\0'));
        QByteArray chunks;
        for (qsizetype at = 0; at < packed.size(); at += chunkBytes)
            chunks += pngChunk("IDAT" + packed.mid(at, chunkBytes));
        return pngHead(64, 64) + chunks + pngChunk("IEND");
    };

    struct Case {
        const char *what;
        QByteArray bytes;
        bool withinBounds;
    };
    const std::vector<Case> cases = {
        {"packed", zeroPng(64, 64, 8, 6, false, 64 * 257), true},
        {"stored", zeroPng(64, 64, 8, 6, false, 64 * 257, 0), true},
        {"interlaced, stored", zeroPng(8, 8, 8, 6, true, 271, 0), true},
        // Many stored blocks: 200 rows of 2,401 bytes.
        {"16-bit RGBA, stored", zeroPng(300, 200, 16, 6, false, 200 * 2401, 0), true},
        {"1-bit palette, stored", zeroPng(7, 3, 1, 3, false, 3 * 2, 0), true},
        {"pixel data over a thousand chunks",
         pngHead(64, 16) + pngChunk(QByteArray("IDAT")).repeated(1000) + stillIdat +
             pngChunk("IEND"),
         true},
        // Chunks of letters: no keyword's zero, so nothing a decoder inflates.
        {"text that does not inflate, just within the budget",
         png(chunkOfSize("zTXt", kText / 2) + chunkOfSize("zTXt", kText / 2)), true},
        {"plain international text of a megabyte",
         png(chunkOfSize("iTXt", 1024 * 1024, plainInternational)), true},
        {"plain text just within the budget",
         png(chunkOfSize("tEXt", kText / 2) + chunkOfSize("tEXt", kText / 2)), true},
        {"text inflating to the budget", png(packedText(kText)), true},
        {"an XMP packet of 284 KB of text in 134 KB", testing::xmpProfilePng(), true},
        {"a profile of the largest size", png(chunkOfSize("iCCP", kProfile)), true},
        {"an animation of stored frames",
         png(animation + control + stillIdat + control + frame(1) + control + frame(2)), true},
        {"pixel data inflating to the rows", inflatingTo(kRows), true},
        {"pixel data inflating to the rows, in chunks of 7 bytes", inflatingTo(kRows, 7), true},
        {"pixel data inflating to the rows and the slack", inflatingTo(kRows + kSlack), true},

        {"text bomb: a hundred megabytes in a hundred chunks",
         zeroPng(1, 1, 8, 2, false, 4, 9, megabyteOfText.repeated(100)), false},
        {"text bomb: 63 MB in 62 KB", testing::textBombPng(8), false},
        {"text that does not inflate, a byte over the budget",
         png(chunkOfSize("zTXt", kText / 2) + chunkOfSize("zTXt", kText / 2 + 1)), false},
        {"compressed international text that does not inflate",
         png(chunkOfSize("iTXt", kText + 1, compressedInternational)), false},
        {"plain text a byte over the budget",
         png(chunkOfSize("tEXt", kText / 2) + chunkOfSize("tEXt", kText / 2 + 1)), false},
        {"text inflating a byte past the budget", png(packedText(kText + 1)), false},
        {"plain and inflated text together past the budget",
         png(chunkOfSize("tEXt", kText / 2) + packedText(kText / 2 + 1)), false},
        {"compressed international text inflating past the budget",
         png(pngChunk("iTXt" + compressedInternational +
                      testing::zlibPacked(QByteArray(kText, 'a')))),
         false},
        {"text inflating past the budget, then broken off",
         png(pngChunk(QByteArray("zTXtComment\0\0", 13) +
                      testing::zlibPacked(QByteArray(2 * kText, 'a')).chopped(100))),
         false},
        {"a text chunk declaring 2^31 - 1 bytes in a file of 41", testing::cutShortPng(), false},
        {"both kinds of text together",
         png(chunkOfSize("zTXt", kText / 2) +
             chunkOfSize("iTXt", kText / 2 + 1, compressedInternational)),
         false},
        {"text after the pixel data", png(stillIdat + chunkOfSize("zTXt", kText + 1)), false},
        {"a profile over the largest size", png(chunkOfSize("iCCP", kProfile + 1)), false},
        {"pixel-data lie: one pixel, ten megabytes", testing::pixelDataLiePng(10'000'000), false},
        {"pixel data stored three times over", png(stillIdat + stillIdat + stillIdat), false},
        {"an animation frame far over the picture",
         png(animation + control + stillIdat + control + frame(1) + frame(2) + frame(3)), false},
        {"pixel data inflating to a hundred times the rows", inflatingTo(100 * kRows), false},
        {"the same in chunks of 7 bytes", inflatingTo(100 * kRows, 7), false},
        {"pixel data inflating a byte past the slack", inflatingTo(kRows + kSlack + 1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PngSurvey> survey = PngSurvey::of(c.bytes, kAnyPicture);
        ASSERT_TRUE(survey.has_value());
        EXPECT_TRUE(survey->validHeader);
        EXPECT_EQ(survey->withinBounds(), c.withinBounds);
    }

    const QByteArray xmp = testing::xmpProfilePng();
    EXPECT_GT(xmp.size(), 128 * 1024) << "more than the packed text a PNG was once allowed";
    EXPECT_LT(testing::textBombPng(8).size(), 64 * 1024) << "the file itself is small";
}

// A text chunk's text is all it holds, keyword and language included, its
// compressed text counted as what it inflates to; a compressed text that
// does not inflate counts by its bytes in the file, and one that inflates
// to less than those by them too. Text is inflated no further than the
// budget the caller gives: a picture judged together with others may hold
// only what they left.
TEST(PngSurveyTest, TextIsCountedAsItInflates)
{
    const QByteArray packedLetters = testing::zlibPacked(QByteArray(1000, 'a'));
    const auto packed = qint64(packedLetters.size());
    const QByteArray stored = testing::zlibPacked("ab", 0);
    const QByteArray internationalHead("Comment\0\1\0en\0Kommentar\0", 23);
    auto png = [](const QByteArray &chunks) { return pngHead(1, 1) + chunks + pngChunk("IEND"); };
    struct Case {
        const char *what;
        QByteArray bytes;
        qint64 textBytes;
    };
    const Case cases[] = {
        {"no text", png({}), 0},
        {"plain", png(pngChunk(QByteArray("tEXtTitle\0Song", 14))), 10},
        {"an empty text", png(pngChunk(QByteArray("tEXtTitle\0", 10))), 6},
        {"compressed", png(pngChunk(QByteArray("zTXtComment\0\0", 13) + packedLetters)), 9 + 1000},
        {"compressed international", png(pngChunk("iTXt" + internationalHead + packedLetters)),
         23 + 1000},
        {"plain international", png(pngChunk(QByteArray("iTXtTitle\0\0\0en\0\0Song", 20))), 16},
        {"all three together",
         png(pngChunk(QByteArray("tEXtTitle\0Song", 14)) +
             pngChunk(QByteArray("zTXtComment\0\0", 13) + packedLetters) +
             pngChunk("iTXt" + internationalHead + packedLetters)),
         10 + 9 + 1000 + 23 + 1000},
        {"a method deflate is not",
         png(pngChunk(QByteArray("zTXtComment\0\1", 13) + packedLetters)), 9 + packed},
        {"a stream that does not inflate",
         png(pngChunk(QByteArray("zTXtComment\0\0", 13) + QByteArray(5000, 'x'))), 9 + 5000},
        {"a stream inflating to less than it takes",
         png(pngChunk(QByteArray("zTXtComment\0\0", 13) + stored + QByteArray(100, 'x'))),
         9 + stored.size() + 100},
        {"an international text without its translated keyword's zero",
         png(pngChunk(QByteArray("iTXtComment\0\1\0en\0Kommentar", 26) + packedLetters)),
         22 + packed},
        {"a keyword without its zero", png(pngChunk("zTXtComment" + packedLetters)), 7 + packed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PngSurvey> survey = PngSurvey::of(c.bytes, kAnyPicture);
        ASSERT_TRUE(survey.has_value());
        EXPECT_EQ(survey->textBytes, c.textBytes);
        EXPECT_TRUE(survey->withinBounds());
    }

    // 63 MB of text: counted to the budget and a byte, whatever the budget.
    const QByteArray bomb = testing::textBombPng(8);
    for (const qint64 budget : {PngSurvey::kMaxTextBytes, qint64(1000), qint64(0)}) {
        SCOPED_TRACE(budget);
        const std::optional<PngSurvey> survey = PngSurvey::of(bomb, kAnyPicture, budget);
        ASSERT_TRUE(survey.has_value());
        EXPECT_EQ(survey->textBytes, budget + 1);
        EXPECT_EQ(survey->withinBounds(), budget < PngSurvey::kMaxTextBytes)
            << "the caller judges the sum itself";
    }
}

// The pixel data is inflated only as far as the rows the header declares
// need, never to the end of a stream that goes on past them, and only for
// a picture the caller decodes. A stream that ends early, or breaks, is
// left to the decoder, which stops there too.
TEST(PngSurveyTest, PixelDataIsInflatedNoFurtherThanThePictureNeeds)
{
    constexpr qint64 kRows = 64 * 257;
    constexpr qint64 kStopped = kRows + PngSurvey::kInflatedSlackBytes;
    const QByteArray lie = zeroPng(64, 64, 8, 6, false, 100 * kRows);
    ASSERT_LT(lie.size(), 4 * 1024) << "the file itself is small";

    const std::optional<PngSurvey> refused = PngSurvey::of(lie, 64 * 64);
    ASSERT_TRUE(refused.has_value());
    ASSERT_TRUE(refused->inflatedBytes.has_value());
    EXPECT_GT(*refused->inflatedBytes, kStopped);
    EXPECT_LE(*refused->inflatedBytes, kStopped + 16 * 1024) << "inflating stopped there";
    EXPECT_FALSE(refused->withinBounds());

    // A picture of more pixels than the caller decodes is not inflated: the
    // caller refuses it by its size.
    const std::optional<PngSurvey> tooLarge = PngSurvey::of(lie, 64 * 64 - 1);
    ASSERT_TRUE(tooLarge.has_value());
    EXPECT_FALSE(tooLarge->inflatedBytes.has_value());
    EXPECT_TRUE(tooLarge->withinBounds());

    // A zlib stream storing 1,000 zeros in a block, then a block of a type
    // deflate does not have; the rows follow in a stream of their own.
    const QByteArray broken =
        QByteArray("\x78\x01\x00\xe8\x03\x17\xfc", 7) + QByteArray(1000, '\0') + "\x06";
    const QByteArray packedRows = testing::zlibPacked(QByteArray(kRows, '\0'));
    struct Case {
        const char *what;
        QByteArray bytes;
        std::optional<qint64> inflatedBytes;
    };
    const Case cases[] = {
        {"the rows", zeroPng(64, 64, 8, 6, false, kRows), kRows},
        {"half the rows", zeroPng(64, 64, 8, 6, false, kRows / 2), kRows / 2},
        {"interlaced, stored", zeroPng(8, 8, 8, 6, true, 271, 0), 271},
        {"no pixel data", pngHead(64, 64) + pngChunk("IEND"), 0},
        {"a broken stream",
         pngHead(64, 64) + pngChunk("IDAT" + broken) + pngChunk("IDAT" + packedRows) +
             pngChunk("IEND"),
         1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PngSurvey> survey = PngSurvey::of(c.bytes, 64 * 64);
        ASSERT_TRUE(survey.has_value());
        EXPECT_EQ(survey->inflatedBytes, c.inflatedBytes);
        EXPECT_TRUE(survey->withinBounds());
    }
}

// A chunk before the end chunk that declares more bytes than the file has
// left refuses the file; the chunk's data must be whole, its check may be
// missing. Nothing after the end chunk counts.
TEST(PngSurveyTest, OnlyTheChunksTheFileHoldsCount)
{
    const QByteArray plain = zeroPng(4, 4, 8, 6, false, 4 * 17);
    const QByteArray ended = plain.chopped(12);
    // A chunk's length field, with its type.
    auto declaring = [](quint32 length, const char *type) {
        QByteArray head;
        testing::appendBigEndian32(head, length);
        return head + type;
    };
    struct Case {
        const char *what;
        QByteArray bytes;
        bool cutShort;
    };
    const Case cases[] = {
        {"whole", plain, false},
        {"text cut short", ended + chunkOfSize("zTXt", 5000).left(1008), true},
        {"a text chunk declaring 2^31 - 1 bytes in a file of 41", testing::cutShortPng(), true},
        {"pixel data cut short", plain.chopped(12 + 5), true},
        {"a length past 2^31 - 1", ended + declaring(0xFFFFFFFFu, "tEXt"), true},
        {"a chunk whose data ends the file", ended + declaring(4, "tEXt") + QByteArray("Tt\0a", 4),
         false},
        {"the same, a byte short", ended + declaring(4, "tEXt") + QByteArray("Tt\0", 3), true},
        {"a file ending inside a chunk's length", ended + QByteArray(7, '\0'), false},
        {"a chunk cut short after the end chunk",
         plain + chunkOfSize("zTXt", 100'000) + declaring(0x7FFFFFFFu, "tEXt"), false},
        {"an end chunk declaring more than the file has left",
         ended + declaring(0x7FFFFFFFu, "IEND"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PngSurvey> survey = PngSurvey::of(c.bytes, kAnyPicture);
        ASSERT_TRUE(survey.has_value());
        EXPECT_TRUE(survey->validHeader);
        EXPECT_EQ(survey->cutShort, c.cutShort);
        EXPECT_EQ(survey->withinBounds(), !c.cutShort);
    }

    const std::optional<PngSurvey> afterTheEnd =
        PngSurvey::of(plain + chunkOfSize("zTXt", 100'000), kAnyPicture);
    ASSERT_TRUE(afterTheEnd.has_value());
    EXPECT_EQ(afterTheEnd->textBytes, 0);
}

} // namespace
} // namespace orvel
