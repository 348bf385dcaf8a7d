#include "editor/ui/pictures/picture_files.h"

#include "editor/pictures/icns_survey.h"
#include "editor/pictures/png_survey.h"
#include "editor/pictures/svg_encodings_fixture.h"
#include "editor/ui/pictures/picture_fixture.h"
#include "support/file_size_limit.h"
#include "support/gzipped.h"

#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

using testing::near;

class PictureFilesTest : public ::testing::Test {
  protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // Each file, written under its name, gives no picture: chosen, and a
    // PNG also read as PNG only, as a voice's icon is.
    void expectNoPicture(const std::vector<std::pair<QString, QByteArray>> &files) const
    {
        for (const auto &[name, bytes] : files) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(testing::writeBytes(path(name), bytes));
            EXPECT_TRUE(loadUserPicture(path(name)).isNull());
            if (name.endsWith(QStringLiteral(".png")))
                EXPECT_TRUE(loadUserPicture(path(name), PictureFiles::kMaxSide, "png").isNull());
        }
    }

    QTemporaryDir dir;
};

// What Qt's own image reader makes of a file: decoded to `stored` (the
// size before any turn) when given, turned upright, in sRGB.
QImage readByQt(const QString &file, QSize stored = {})
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    if (stored.isValid())
        reader.setScaledSize(stored);
    QImage image = reader.read();
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// The colour at the middle of each quarter of an upright picture, clockwise
// from the top left.
QList<QColor> quarterColours(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(w * 3 / 4, h / 4),
            image.pixelColor(w * 3 / 4, h * 3 / 4), image.pixelColor(w / 4, h * 3 / 4)};
}

double meanChannelDifference(const QImage &a, const QImage &b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * a.width() * a.height());
}

TEST_F(PictureFilesTest, ALargePhotoIsDecodedToTheLongestSideKeepingItsProportions)
{
    ASSERT_TRUE(testing::writePicture(testing::solidPicture(6000, 4000, Qt::darkCyan),
                                      path("large.jpg"), "jpeg", 40));
    const QImage large = loadUserPicture(path("large.jpg"));
    EXPECT_EQ(large.width(), 4096);
    EXPECT_NEAR(large.height(), 4096.0 * 4000 / 6000, 1.0);

    ASSERT_TRUE(testing::writePicture(testing::solidPicture(1000, 800, Qt::red), path("small.png")));
    EXPECT_EQ(loadUserPicture(path("small.png")).size(), QSize(1000, 800)) << "never enlarged";
    EXPECT_EQ(loadUserPicture(path("small.png"), 500).size(), QSize(500, 400));
}

TEST_F(PictureFilesTest, APhotoTakenSidewaysLoadsUpright)
{
    // Red on the left, blue on the right, stored as the sensor saw it; the
    // tag says the camera was turned a quarter clockwise.
    const QImage sensor = testing::bandedPicture(60, 40, {Qt::red, Qt::blue});
    ASSERT_TRUE(testing::writeBytes(path("turned.jpg"), testing::jpegWithOrientation(sensor, 6)));
    const QImage upright = loadUserPicture(path("turned.jpg"));
    ASSERT_EQ(upright.size(), QSize(40, 60));
    EXPECT_TRUE(near(upright.pixelColor(20, 5), Qt::red)) << "the left edge turns to the top";
    EXPECT_TRUE(near(upright.pixelColor(20, 55), Qt::blue));
}

// Colour JPEGs are read by a one-pass decoder of the application's own;
// what comes out must be what Qt's reader gives, pixel for pixel where
// nothing is shrunk.
TEST_F(PictureFilesTest, AJpegAtItsOwnSizeIsReadAsQtReadsIt)
{
    const QImage quarters = testing::quarteredPicture(60, 40);
    QImage wideGamut = quarters;
    wideGamut.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QByteArray plain = testing::jpegBytes(quarters);
    std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("plain.jpg"), plain},
        {QStringLiteral("progressive.jpg"), testing::jpegBytes(quarters, true)},
        {QStringLiteral("adobe-rgb.jpg"), testing::jpegBytes(wideGamut)},
        {QStringLiteral("cut-short.jpg"), plain.left(plain.size() * 2 / 3)},
        // Qt's reader takes such a name for a picture drawn for a dense screen.
        {QStringLiteral("face@2x.jpg"), plain},
    };
    // Grey pictures are left to Qt's reader, and turned afterwards.
    const QImage greyQuarters = quarters.convertToFormat(QImage::Format_Grayscale8);
    for (quint16 tag = 1; tag <= 8; ++tag) {
        files.emplace_back(QStringLiteral("tag-%1.jpg").arg(tag),
                           testing::jpegWithOrientation(quarters, tag));
        files.emplace_back(QStringLiteral("grey-tag-%1.jpg").arg(tag),
                           testing::jpegWithOrientation(greyQuarters, tag));
    }
    for (const auto &[name, bytes] : files) {
        ASSERT_TRUE(testing::writeBytes(path(name), bytes));
        const QImage expected = readByQt(path(name));
        ASSERT_FALSE(expected.isNull()) << name.toStdString();
        const QImage read = loadUserPicture(path(name));
        EXPECT_EQ(read.size(), expected.size()) << name.toStdString();
        EXPECT_EQ(read.format(), expected.format()) << name.toStdString();
        EXPECT_TRUE(read == expected) << name.toStdString() << ": pixel for pixel";
        EXPECT_EQ(read.devicePixelRatio(), expected.devicePixelRatio()) << name.toStdString();
    }
}

// A phone's photo is often stored sideways and with a wide-gamut profile:
// turned upright, its colours are still converted to sRGB.
TEST_F(PictureFilesTest, ATurnedPictureWithAColourProfileComesOutInSrgb)
{
    const QColor stored(20, 200, 40);
    QImage picture = testing::solidPicture(60, 40, stored);
    picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QImage converted = picture.copy(0, 0, 1, 1);
    converted.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QColor srgb = converted.pixelColor(0, 0);
    ASSERT_FALSE(near(srgb, stored, 12)) << "the profile must make a visible difference";

    QImageWriter tiff(path("turned.tiff"), "tiff");
    tiff.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(tiff.write(picture));
    ASSERT_TRUE(testing::writeBytes(path("turned.jpg"), testing::jpegWithOrientation(picture, 6)));
    for (const char *name : {"turned.jpg", "turned.tiff"}) {
        const QImage upright = loadUserPicture(path(QString::fromLatin1(name)));
        ASSERT_EQ(upright.size(), QSize(40, 60)) << name;
        EXPECT_TRUE(near(upright.pixelColor(20, 30), srgb, 6))
            << name << ": " << upright.pixelColor(20, 30).name().toStdString() << " for "
            << srgb.name().toStdString();
    }
}

TEST_F(PictureFilesTest, AJpegShrunkWhileReadingAgreesWithQtsReader)
{
    struct Case {
        QSize stored;
        quint16 tag;
        int longestSide;
        QSize scaled; // before the turn
    };
    const Case cases[] = {
        {{240, 160}, 1, 180, {180, 120}}, // averaged from the whole picture
        {{240, 160}, 6, 180, {180, 120}}, // and turned a quarter
        {{240, 160}, 5, 200, {200, 133}}, // mirrored and turned
        {{400, 300}, 1, 100, {100, 75}},  // decoded at a quarter, nothing left
        {{400, 300}, 3, 90, {90, 68}},    // decoded at a quarter, then averaged
        {{31, 300}, 8, 7, {1, 7}},        // one pixel wide
    };
    for (const Case &c : cases) {
        const QString name = QStringLiteral("shrunk-%1x%2-%3-%4.jpg")
                                 .arg(c.stored.width())
                                 .arg(c.stored.height())
                                 .arg(c.tag)
                                 .arg(c.longestSide);
        ASSERT_TRUE(testing::writeBytes(
            path(name),
            testing::jpegWithOrientation(
                testing::quarteredPicture(c.stored.width(), c.stored.height()), c.tag)));
        const QImage expected = readByQt(path(name), c.scaled);
        const QImage read = loadUserPicture(path(name), c.longestSide);
        ASSERT_EQ(read.size(), expected.size()) << name.toStdString();
        EXPECT_LE(meanChannelDifference(read, expected), 2.0) << name.toStdString();
        const QList<QColor> ours = quarterColours(read);
        const QList<QColor> theirs = quarterColours(expected);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(near(ours[i], theirs[i], 12)) << name.toStdString() << " quarter " << i;
    }
}

TEST_F(PictureFilesTest, UnreadableFilesGiveNoPicture)
{
    ASSERT_TRUE(testing::writeBytes(path("huge.png"), testing::pngHeaderClaiming(60000, 60000)));
    ASSERT_TRUE(testing::writeBytes(path("broken.png"), QByteArray("\x89PNG\r\nnot really", 16)));
    ASSERT_TRUE(testing::writeBytes(path("empty.jpg"), {}));
    ASSERT_TRUE(testing::writeBytes(path("notes.txt"), "just words"));
    for (const char *name : {"huge.png", "broken.png", "empty.jpg", "notes.txt", "missing.png"})
        EXPECT_TRUE(loadUserPicture(path(QString::fromLatin1(name))).isNull()) << name;
}

// The JPEG with its last scan repeated until it has `scans` scans: each
// repeat is read over the whole picture again, and adds nothing to it.
QByteArray jpegWithScans(const QByteArray &jpeg, int scans)
{
    QList<qsizetype> starts;
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2))
        starts.append(at);
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    if (starts.isEmpty() || end < starts.last())
        return {};
    const QByteArray last = jpeg.mid(starts.last(), end - starts.last());
    return jpeg.left(end) + last.repeated(scans - int(starts.size())) + jpeg.mid(end);
}

// The JPEG with the size its frame header claims changed.
QByteArray jpegClaiming(QByteArray jpeg, quint16 width, quint16 height)
{
    for (const char *frame : {"\xFF\xC0", "\xFF\xC2"}) {
        const qsizetype at = jpeg.indexOf(frame);
        if (at < 0)
            continue;
        qToBigEndian(height, jpeg.data() + at + 5);
        qToBigEndian(width, jpeg.data() + at + 7);
    }
    return jpeg;
}

// Every picture is judged before it is decoded: by the pixels its header
// declares, and an SVG by the length of its text, unpacked when compressed.
// A colour PNG of just over the budget is whole and readable in a few
// hundred kilobytes, and a compressed SVG of over a megabyte of text in a
// few: each would decode.
TEST_F(PictureFilesTest, APictureOverItsBoundsIsRefusedBeforeDecoding)
{
    const QByteArray baseline = testing::jpegBytes(testing::quarteredPicture(64, 64));
    const QByteArray longSvg = testing::redSquareSvg(PictureFiles::kMaxSvgBytes);
    const std::vector<std::pair<QString, QByteArray>> refused = {
        {QStringLiteral("claims.png"), testing::pngHeaderClaiming(100'000, 100'000)},
        {QStringLiteral("over.png"), testing::blackPng(10'001, 10'000)},
        // Baseline, so no coefficients are kept: only its size bounds it.
        {QStringLiteral("over.jpg"), jpegClaiming(baseline, 20'000, 20'000)},
        {QStringLiteral("long.svg"), longSvg},
        {QStringLiteral("long.svgz"), test::gzipped(longSvg)},
    };
    for (const auto &[name, bytes] : refused) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(testing::writeBytes(path(name), bytes));
        EXPECT_TRUE(loadUserPicture(path(name)).isNull());
    }
    EXPECT_LT(test::gzipped(longSvg).size(), 64 * 1024) << "the file itself is small";

    // What stays inside: a drawing just within the limit, compressed or not,
    // and a small PNG.
    const QByteArray svg = testing::redSquareSvg(PictureFiles::kMaxSvgBytes - 200);
    ASSERT_LE(svg.size(), PictureFiles::kMaxSvgBytes);
    ASSERT_TRUE(testing::writeBytes(path("drawing.svg"), svg));
    ASSERT_TRUE(testing::writeBytes(path("drawing.svgz"), test::gzipped(svg)));
    ASSERT_TRUE(testing::writeBytes(path("small.png"), testing::blackPng(300, 200)));
    for (const char *name : {"drawing.svg", "drawing.svgz"}) {
        const QImage drawing = loadUserPicture(path(QString::fromLatin1(name)));
        EXPECT_EQ(drawing.size(), QSize(64, 64)) << name;
        EXPECT_TRUE(!drawing.isNull() && near(drawing.pixelColor(32, 32), Qt::red, 4)) << name;
    }
    EXPECT_EQ(loadUserPicture(path("small.png")).size(), QSize(300, 200));
}

// What Qt's writer makes of the picture in the format.
QByteArray encodedByQt(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A PNG is judged by all it asks a decoder for, not only the size its
// header declares, and an icon by the pictures it holds, not only the sizes
// its directory declares: a one-pixel PNG after some 80 kilobytes of packed
// text that inflate to 79 MB, one whose pixel data inflates to 20 MB, a
// 64 x 64 one of a couple of kilobytes whose pixel data inflates to a
// hundred times its rows, one with a profile of over a megabyte, and an
// icon whose 16 x 16 entry holds a PNG of 300 x 300 (or the text bomb) give
// no picture. PNGs and icons as writers make them still load.
TEST_F(PictureFilesTest, APngOrIconAskingForMoreThanItShowsIsRefused)
{
    const QByteArray largePng = encodedByQt(testing::solidPicture(300, 300, Qt::red), "png");
    const std::vector<std::pair<QString, QByteArray>> refused = {
        {QStringLiteral("text-bomb.png"), testing::textBombPng(10)},
        {QStringLiteral("pixel-data-lie.png"), testing::pixelDataLiePng(20'000'000)},
        {QStringLiteral("rows-lie.png"), testing::zeroPng(64, 64, 8, 6, false, 100 * 64 * 257)},
        {QStringLiteral("profile.png"), testing::profilePng(PngSurvey::kMaxProfileBytes + 1)},
        {QStringLiteral("large-png.ico"), testing::iconFile({{16, 16, largePng}})},
        {QStringLiteral("text-bomb.ico"), testing::iconFile({{16, 16, testing::textBombPng(10)}})},
        {QStringLiteral("large-png.cur"), testing::iconFile({{16, 16, largePng}}, 2)},
    };
    expectNoPicture(refused);

    QImage deep(40, 30, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 30, 128));
    QImage translucent(32, 32, QImage::Format_ARGB32);
    translucent.fill(QColor(200, 10, 30, 200));
    struct Shown {
        QString name;
        QByteArray bytes;
        QSize size;
    };
    const std::vector<Shown> shown = {
        {QStringLiteral("plain.png"),
         encodedByQt(testing::solidPicture(40, 30, Qt::red), "png"),
         {40, 30}},
        {QStringLiteral("16-bit.png"), encodedByQt(deep, "png"), {40, 30}},
        {QStringLiteral("interlaced.png"), testing::zeroPng(8, 8, 8, 6, true, 271, 0), {8, 8}},
        {QStringLiteral("plain.ico"), encodedByQt(translucent, "ico"), {32, 32}},
        {QStringLiteral("png.ico"),
         testing::iconFile({{0, 0, encodedByQt(testing::solidPicture(256, 256, Qt::blue), "png")}}),
         {256, 256}},
        {QStringLiteral("plain.cur"),
         testing::iconFile({{16, 16, testing::iconBitmap(16)}}, 2),
         {16, 16}},
    };
    ASSERT_EQ(QByteArray(encodedByQt(deep, "png").mid(24, 2)), QByteArray("\x10\x06", 2))
        << "16-bit RGBA";
    for (const Shown &picture : shown) {
        SCOPED_TRACE(picture.name.toStdString());
        ASSERT_TRUE(testing::writeBytes(path(picture.name), picture.bytes));
        EXPECT_EQ(loadUserPicture(path(picture.name)).size(), picture.size);
    }
}

// A picture read as PNG only is refused when its content is another format,
// which the content would otherwise choose a reader for.
TEST_F(PictureFilesTest, APictureReadAsPngOnlyIsNeverReadAsAnotherFormat)
{
    ASSERT_TRUE(testing::writeBytes(path("drawing.png"), testing::redSquareSvg()));
    ASSERT_TRUE(testing::writeBytes(path("photo.png"),
                                    testing::jpegBytes(testing::solidPicture(8, 8, Qt::red))));
    ASSERT_TRUE(testing::writePicture(testing::solidPicture(8, 8, Qt::red), path("real.png")));
    for (const char *name : {"drawing.png", "photo.png"}) {
        EXPECT_FALSE(loadUserPicture(path(QString::fromLatin1(name))).isNull())
            << name << ": read by its content";
        EXPECT_TRUE(loadUserPicture(path(QString::fromLatin1(name)), PictureFiles::kMaxSide, "png")
                        .isNull())
            << name;
    }
    EXPECT_EQ(loadUserPicture(path("real.png"), PictureFiles::kMaxSide, "png").size(), QSize(8, 8));
}

// An SVG is drawn from its own text: an `<image>` naming a file, however
// it is spelt or prefixed, or a style sheet it names, refuses the drawing
// before the renderer opens anything. Each picture it embeds is judged by
// its content as a chosen picture is, whatever type its URI names, and the
// sizes they declare and the text they hold count together against one
// picture's budgets; an
// embedded SVG or MNG refuses it, and so do entities that would make a text
// of kilobytes megabytes long. Links load nothing.
TEST_F(PictureFilesTest, AnSvgDrawsItselfOnly)
{
    const QByteArray bluePng = encodedByQt(testing::solidPicture(8, 8, Qt::blue), "png");
    ASSERT_TRUE(testing::writeBytes(path("beside.png"), bluePng));
    ASSERT_TRUE(testing::writeBytes(path("look.css"), "rect { fill: blue }"));
    const QByteArray absolute = QFile::encodeName(path("beside.png"));
    const QByteArray entity = "<!DOCTYPE svg [<!ENTITY picture 'beside.png'>]>";
    const QByteArray styleSheet =
        "<?xml-stylesheet type='text/css' href='" + QFile::encodeName(path("look.css")) + "'?>";
    const QByteArray mng = testing::mngAround(1, bluePng);
    // A black pixel and 5 MB of text, under the text budget alone.
    const QByteArray textPng = testing::zeroPng(1, 1, 8, 2, false, 4, Z_BEST_COMPRESSION,
                                                testing::compressedTextChunk(5'000'000));
    // 60 megapixels each, declared in a few bytes of 1-bit grey.
    const QByteArray large = testing::pngHead(10'000, 6'000, 1, 0) + testing::pngChunk("IEND");
    const std::vector<std::pair<QString, QByteArray>> refused = {
        {QStringLiteral("beside.svg"), testing::redSquareSvgNaming("beside.png")},
        {QStringLiteral("absolute.svg"), testing::redSquareSvgNaming(absolute)},
        {QStringLiteral("prefixed.svg"), testing::redSquareSvgNaming("beside.png", "s:image")},
        {QStringLiteral("spaced.svg"), testing::redSquareSvgNaming(" beside.png")},
        {QStringLiteral("entity.svg"), testing::redSquareSvgNaming("&picture;", "image", entity)},
        {QStringLiteral("beside.svgz"), test::gzipped(testing::redSquareSvgNaming("beside.png"))},
        {QStringLiteral("style-sheet.svg"), testing::redSquareSvgWith({}, styleSheet)},
        {QStringLiteral("text-bomb.svg"),
         testing::redSquareSvgNaming(testing::dataUri(testing::textBombPng(10), "image/png"))},
        {QStringLiteral("text-bomb-as-text.svg"),
         testing::redSquareSvgNaming(testing::dataUri(testing::textBombPng(10), "text/plain"))},
        {QStringLiteral("svg-in-svg.svg"),
         testing::redSquareSvgNaming(
             testing::dataUri(testing::redSquareSvgNaming(absolute), "image/svg+xml"))},
        {QStringLiteral("mng-in-svg.svg"),
         testing::redSquareSvgNaming(testing::dataUri(mng, "image/png"))},
        {QStringLiteral("entities.svg"),
         testing::redSquareSvgWith("<desc class='" + QByteArray("&a;").repeated(300) + "'/>",
                                   "<!DOCTYPE svg [<!ENTITY a '" + QByteArray(4000, 'a') + "'>]>")},
        {QStringLiteral("text-together.svg"),
         testing::redSquareSvgWith(QByteArray("<image width='8' height='8' xlink:href='" +
                                              testing::dataUri(textPng, "image/png") + "'/>")
                                       .repeated(2))},
        {QStringLiteral("too-many-pixels.svg"),
         testing::redSquareSvgWith(QByteArray("<image width='8' height='8' xlink:href='" +
                                              testing::dataUri(large, "image/png") + "'/>")
                                       .repeated(2))},
    };
    for (const auto &[name, bytes] : refused) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(testing::writeBytes(path(name), bytes));
        EXPECT_TRUE(loadUserPicture(path(name)).isNull());
    }

    struct Shown {
        QString name;
        QByteArray bytes;
        QColor left;
    };
    const std::vector<Shown> shown = {
        {QStringLiteral("embedded.svg"),
         testing::redSquareSvgNaming(testing::dataUri(bluePng, "image/png")), Qt::blue},
        {QStringLiteral("text.svg"), testing::redSquareSvgNaming(testing::dataUri(textPng, "")),
         Qt::black},
        {QStringLiteral("namespaces.svg"),
         "<!DOCTYPE svg [<!ENTITY ns_svg 'http://www.w3.org/2000/svg'>]>"
         "<svg xmlns='&ns_svg;' width='64' height='64'><rect width='64' height='64' fill='red'/>"
         "<rect width='32' height='64' fill='blue'/></svg>",
         Qt::blue},
        {QStringLiteral("link.svg"),
         testing::redSquareSvgWith(
             "<a xlink:href='beside.png'><rect width='32' height='64' fill='blue'/></a>"),
         Qt::blue},
    };
    for (const Shown &picture : shown) {
        SCOPED_TRACE(picture.name.toStdString());
        ASSERT_TRUE(testing::writeBytes(path(picture.name), picture.bytes));
        const QImage drawing = loadUserPicture(path(picture.name));
        ASSERT_EQ(drawing.size(), QSize(64, 64));
        EXPECT_TRUE(near(drawing.pixelColor(16, 32), picture.left, 4));
        EXPECT_TRUE(near(drawing.pixelColor(48, 32), Qt::red, 4));
    }
}

// An SVG is judged in the characters its reader decodes: an entity bomb
// whose '&'s are written in other bytes (UTF-7, EBCDIC) is refused as one
// in UTF-8 is, plain, compressed, or compressed and named as a PNG.
// Drawings in the encodings editors write show, and so does one at the
// bounds, all its text in one line.
TEST_F(PictureFilesTest, AnSvgIsJudgedInTheEncodingItIsReadIn)
{
    std::vector<std::pair<QString, QByteArray>> refused;
    for (const char *encoding : testing::svgEncodings()) {
        const QByteArray bomb = testing::svgIn(encoding, testing::entityBombSvg());
        ASSERT_FALSE(bomb.isEmpty()) << encoding;
        const QString name = QString::fromLatin1(encoding);
        refused.emplace_back(name + QStringLiteral(".svg"), bomb);
        refused.emplace_back(name + QStringLiteral(".svgz"), test::gzipped(bomb));
        refused.emplace_back(name + QStringLiteral("-packed.png"), test::gzipped(bomb));
    }
    expectNoPicture(refused);

    for (const auto &[encoding, bytes] : testing::everydaySvgs()) {
        SCOPED_TRACE(encoding);
        const QString name = QString::fromLatin1(encoding) + QStringLiteral(".svg");
        ASSERT_TRUE(testing::writeBytes(path(name), bytes));
        const QImage drawing = loadUserPicture(path(name));
        ASSERT_EQ(drawing.size(), QSize(64, 64));
        EXPECT_TRUE(near(drawing.pixelColor(16, 32), Qt::blue, 4));
        EXPECT_TRUE(near(drawing.pixelColor(48, 32), Qt::red, 4));
    }

    // As much text as the bounds let through, written and by its entities,
    // in one `<text>`: the renderer lays it out as one line.
    const int references = int(PictureFiles::kMaxSvgBytes / 4000);
    QString atTheBounds = testing::entityBombSvg(references);
    const QString filler(PictureFiles::kMaxSvgBytes - atTheBounds.size() - 64, QLatin1Char('x'));
    atTheBounds.replace(QStringLiteral("</text>"), filler + QStringLiteral("</text>"));
    const QByteArray bytes = atTheBounds.toUtf8();
    ASSERT_LE(bytes.size(), PictureFiles::kMaxSvgBytes);
    ASSERT_TRUE(testing::writeBytes(path("at-the-bounds.svg"), bytes));
    const QImage drawing = loadUserPicture(path("at-the-bounds.svg"));
    ASSERT_EQ(drawing.size(), QSize(64, 64));
    EXPECT_TRUE(near(drawing.pixelColor(60, 4), Qt::red, 4));
}

// A drawing whose document type would grow it in the reader or the
// renderer gives no picture, plain, compressed, or compressed and named as
// a PNG; drawings with the document types editors write show.
TEST_F(PictureFilesTest, AnSvgWhoseDocumentTypeCanGrowItGivesNoPicture)
{
    std::vector<std::pair<QString, QByteArray>> refused;
    const std::pair<QString, QString> bombs[] = {
        {QStringLiteral("parameter-entity"), testing::parameterEntityBombSvg()},
        {QStringLiteral("attribute-default"), testing::attributeDefaultBombSvg()},
    };
    for (const auto &[name, drawing] : bombs) {
        const QByteArray bytes = drawing.toUtf8();
        refused.emplace_back(name + QStringLiteral(".svg"), bytes);
        refused.emplace_back(name + QStringLiteral(".svgz"), test::gzipped(bytes));
        refused.emplace_back(name + QStringLiteral("-packed.png"), test::gzipped(bytes));
    }
    expectNoPicture(refused);

    for (const auto &[what, bytes] : testing::everydayDocumentTypeSvgs()) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(testing::writeBytes(path("everyday.svg"), bytes));
        const QImage drawing = loadUserPicture(path("everyday.svg"));
        ASSERT_EQ(drawing.size(), QSize(64, 64));
        EXPECT_TRUE(near(drawing.pixelColor(16, 32), Qt::blue, 4));
        EXPECT_TRUE(near(drawing.pixelColor(48, 32), Qt::red, 4));
    }
}

// The file is read once, and the picture comes from the bytes judged: a
// picture of another size put in its place after the reading is never
// decoded.
TEST_F(PictureFilesTest, APictureIsDecodedFromTheBytesThatWereJudged)
{
    struct Case {
        QString name;
        QByteArray judged;
        QByteArray putInItsPlace;
        QSize size;
    };
    const QByteArray squareSvg = testing::redSquareSvg();
    QByteArray wideSvg = squareSvg;
    wideSvg.replace("width='64' height='64'>", "width='96' height='32'>");
    const std::vector<Case> cases = {
        {QStringLiteral("picture.png"), encodedByQt(testing::solidPicture(40, 30, Qt::blue), "png"),
         encodedByQt(testing::solidPicture(90, 20, Qt::blue), "png"), QSize(40, 30)},
        {QStringLiteral("photo.jpg"), testing::jpegBytes(testing::quarteredPicture(40, 30)),
         testing::jpegBytes(testing::quarteredPicture(20, 90)), QSize(40, 30)},
        {QStringLiteral("drawing.svg"), squareSvg, wideSvg, QSize(64, 64)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(testing::writeBytes(path(c.name), c.judged));
        const QString other = path(c.name + QStringLiteral(".other"));
        ASSERT_TRUE(testing::writeBytes(other, c.putInItsPlace));
        ASSERT_NE(QImageReader(other).size(), c.size);
        bool replaced = false;
        const QImage picture = loadUserPicture(path(c.name), PictureFiles::kMaxSide, {}, [&] {
            replaced = ::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(path(c.name)).constData()) == 0;
        });
        ASSERT_TRUE(replaced);
        EXPECT_EQ(picture.size(), c.size);
    }
}

// A true-colour TGA of blue pixels, which only its name tells: its head
// reads as an icon's too.
QByteArray blueTga(quint16 width, quint16 height)
{
    QByteArray tga(18, '\0');
    tga[2] = 2; // uncompressed true colour
    qToLittleEndian(width, tga.data() + 12);
    qToLittleEndian(height, tga.data() + 14);
    tga[16] = 24;
    for (int i = 0; i < int(width) * height; ++i)
        tga.append("\xff\0\0", 3);
    return tga + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
}

// The bytes read are decoded as Qt's reader decodes the file: its name's
// extension chooses the reader first, and a dense screen's mark at the end
// of its name before the first dot sets the picture's density.
TEST_F(PictureFilesTest, TheNameChoosesAsItDoesForQtsReader)
{
    const QByteArray bluePng = encodedByQt(testing::solidPicture(40, 30, Qt::blue), "png");
    const std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("picture.tga"), blueTga(40, 30)},
        {QStringLiteral("face@3x.png"), bluePng},
        {QStringLiteral("face@2x.small.png"), bluePng},
        {QStringLiteral("face@10x.png"), bluePng},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(testing::writeBytes(path(name), bytes));
        const QImage expected = readByQt(path(name));
        ASSERT_FALSE(expected.isNull());
        const QImage read = loadUserPicture(path(name));
        EXPECT_EQ(read.size(), expected.size());
        EXPECT_EQ(read.devicePixelRatio(), expected.devicePixelRatio());
        EXPECT_TRUE(near(read.pixelColor(1, 1), expected.pixelColor(1, 1), 4));
    }
}

// The FIFO an SVG names is never opened. The test holds both its ends, so
// a loader that did open it would not wait for a writer, and would find a
// whole picture and more waiting: it would read and go on, and the test
// fail, rather than hang.
TEST_F(PictureFilesTest, AnSvgNamingAFifoIsRefusedWithoutOpeningIt)
{
    const QByteArray fifo = QFile::encodeName(path("held.png"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int held = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const QByteArray waiting =
        encodedByQt(testing::solidPicture(8, 8, Qt::blue), "png") + QByteArray(48 * 1024, '\0');
    ASSERT_EQ(::write(held, waiting.constData(), size_t(waiting.size())), waiting.size());
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opens, 0);
    ASSERT_GE(::inotify_add_watch(opens, fifo.constData(), IN_OPEN), 0);

    ASSERT_TRUE(testing::writeBytes(path("fifo.svg"), testing::redSquareSvgNaming("held.png")));
    EXPECT_TRUE(loadUserPicture(path("fifo.svg")).isNull());

    std::array<char, 4096> events{};
    EXPECT_LT(::read(opens, events.data(), events.size()), 0) << "the FIFO was opened";
    int left = 0;
    EXPECT_EQ(::ioctl(held, FIONREAD, &left), 0);
    EXPECT_EQ(left, waiting.size()) << "the FIFO was read";
    ::close(opens);
    ::close(held);
}

// MNG decodes whatever its container embeds, in memory the allocation limit
// does not reach, so it is refused by its content whatever its name, and
// the file panel does not offer it. An Apple icon's reader declares no
// size, so the icon is judged by its survey: a PNG entry of text that
// inflates to 79 MB, or raw pixels of 1,024 x 1,024 under a 16 x 16 type,
// refuse it; an icon as Qt writes one shows.
TEST_F(PictureFilesTest, FormatsNothingJudgesAreNotDecoded)
{
    const QByteArray mng =
        testing::mngAround(1, encodedByQt(testing::solidPicture(64, 64, Qt::red), "png"));
    const QByteArray textBomb =
        testing::zeroPng(16, 16, 8, 2, false, 16 * 49, Z_BEST_COMPRESSION,
                         testing::compressedTextChunk(7'900'000).repeated(10));
    const std::vector<std::pair<QString, QByteArray>> refused = {
        {QStringLiteral("picture.mng"), mng},
        {QStringLiteral("picture.png"), mng},
        {QStringLiteral("text-bomb.icns"), testing::icnsFile({{"icp4", textBomb}})},
        {QStringLiteral("raw.icns"),
         testing::icnsFile({{"is32", QByteArray(4 * 1024 * 1024, '\x10')}})},
    };
    for (const auto &[name, bytes] : refused) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(testing::writeBytes(path(name), bytes));
        EXPECT_TRUE(loadUserPicture(path(name)).isNull());
    }

    const QByteArray plainIcns = encodedByQt(testing::solidPicture(32, 32, Qt::blue), "icns");
    ASSERT_TRUE(plainIcns.startsWith("icns"));
    ASSERT_TRUE(testing::writeBytes(path("plain.icns"), plainIcns));
    EXPECT_EQ(loadUserPicture(path("plain.icns")).size(), QSize(32, 32));

    const QStringList patterns = userPictureFilter().split(QLatin1Char(' '));
    for (const char *offered : {"*.png", "*.jpg", "*.svg", "*.icns"})
        EXPECT_TRUE(patterns.contains(QLatin1String(offered))) << offered;
    for (const char *withheld : {"*.mng", "*.jng"})
        EXPECT_FALSE(patterns.contains(QLatin1String(withheld))) << withheld;
}

// The Apple icon's survey finds the picture Qt's reader decodes, and the
// size it decodes it at, however the file orders and types its entries.
TEST_F(PictureFilesTest, TheIcnsSurveyFindsThePictureQtDecodes)
{
    const QByteArray png32 = encodedByQt(testing::solidPicture(32, 32, Qt::blue), "png");
    const QByteArray png16 = encodedByQt(testing::solidPicture(16, 16, Qt::blue), "png");
    const std::vector<std::pair<const char *, QByteArray>> files = {
        {"written by Qt", encodedByQt(testing::solidPicture(64, 64, Qt::blue), "icns")},
        {"listed", testing::icnsFile({{"icp5", png32}, {"icp4", png16}}, true)},
        {"a mask first",
         testing::icnsFile({{"s8mk", QByteArray(256, '\x80')}, {"is32", QByteArray(700, '\x01')}})},
        {"raw 16 x 16 colour", testing::icnsFile({{"is32", QByteArray(1024, '\x01')}})},
        {"run-length 128 x 128", testing::icnsFile({{"it32", QByteArray(20'000, '\x01')}})},
        {"16 x 12 and a mask", testing::icnsFile({{"icm#", QByteArray(48, '\x01')}})},
        {"a block of no known type first",
         testing::icnsFile({{"info", QByteArray(512, '\x01')}, {"icp4", png16}})},
        {"a type ending in a line feed", testing::icnsFile({{"abc\n", QByteArray(512, '\x01')}})},
        {"a variant's container",
         testing::icnsFile({{"tile", testing::icnsBlock({"icp5", png32})}})},
    };
    for (const auto &[what, bytes] : files) {
        const std::optional<IcnsSurvey> survey = IcnsSurvey::of(bytes);
        ASSERT_TRUE(survey && survey->decoded) << what;
        const IcnsSurvey::Entry &decoded = survey->entries[*survey->decoded];
        EXPECT_EQ(QImage::fromData(bytes).size(), QSize(int(decoded.width), int(decoded.height)))
            << what;
    }
}

// The most memory the process has held so far, in bytes.
qint64 peakMemory()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// A file can ask a decoder for endless work or memory while staying small:
// empty scans repeated far past what any camera writes, or a progressive
// header claiming a picture whose coefficients alone pass the allocation
// limit. Neither gives a picture, and neither takes long or much memory,
// whichever reader the file would go to (a grey one goes to Qt's).
TEST_F(PictureFilesTest, AJpegAskingForEndlessWorkOrMemoryGivesNoPicture)
{
    const QImage colour = testing::quarteredPicture(64, 64);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    const QByteArray colourJpeg = testing::jpegBytes(colour, true);
    const QByteArray greyJpeg = testing::jpegBytes(grey, true);
    const std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("scans.jpg"), jpegWithScans(colourJpeg, 1000)},
        {QStringLiteral("grey-scans.jpg"), jpegWithScans(greyJpeg, 1000)},
        // Over 400 MB of coefficients each.
        {QStringLiteral("huge.jpg"), jpegClaiming(colourJpeg, 12000, 12000)},
        {QStringLiteral("grey-huge.jpg"), jpegClaiming(greyJpeg, 16000, 16000)},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(testing::writeBytes(path(name), bytes));
        const qint64 peakBefore = peakMemory();
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(loadUserPicture(path(name)).isNull());
        EXPECT_LT(timer.elapsed(), 20'000);
        EXPECT_LT(peakMemory() - peakBefore, qint64(PictureFiles::kAllocationLimitMB) << 20);
    }

    // A camera's progressive photo stays well inside the limits.
    ASSERT_TRUE(testing::writeBytes(path("camera.jpg"), jpegWithScans(colourJpeg, 20)));
    EXPECT_EQ(loadUserPicture(path("camera.jpg")).size(), QSize(64, 64));
}

TEST_F(PictureFilesTest, AFileLargerThanAnyIconIsNotRead)
{
    ASSERT_TRUE(testing::writePicture(testing::solidPicture(8, 8, Qt::red), path("padded.png")));
    QFile file(path("padded.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(PictureFiles::kMaxFileBytes + 1)) << "the decoder ignores what follows";
    file.close();
    EXPECT_TRUE(loadUserPicture(path("padded.png")).isNull());
    ASSERT_TRUE(QFile::resize(path("padded.png"), PictureFiles::kMaxFileBytes));
    EXPECT_EQ(loadUserPicture(path("padded.png")).size(), QSize(8, 8));
}

TEST_F(PictureFilesTest, TheCropFillsTheStoredSquare)
{
    const QImage wide = testing::bandedPicture(1000, 500, {Qt::red, Qt::green, Qt::green, Qt::blue});
    const QString target = path("Images/nested/voice.png");
    ASSERT_TRUE(writeCroppedPNG(wide, target, QRectF(250, 0, 500, 500))) << "folders are made";

    QImageReader reader(target);
    EXPECT_EQ(QByteArray(reader.format()), QByteArray("png"));
    const QImage stored = reader.read();
    ASSERT_EQ(stored.size(), QSize(512, 512));
    EXPECT_TRUE(stored.hasAlphaChannel());
    for (const QPoint corner : {QPoint(1, 1), QPoint(510, 1), QPoint(1, 510), QPoint(510, 510),
                                QPoint(256, 256)})
        EXPECT_TRUE(near(stored.pixelColor(corner), Qt::green, 4)) << corner.x() << "," << corner.y();
}

TEST_F(PictureFilesTest, ACropPastThePictureLeavesTheRestTransparent)
{
    const QImage square = testing::solidPicture(100, 100, Qt::red);
    ASSERT_TRUE(writeCroppedPNG(square, path("half.png"), QRectF(50, 0, 100, 100)));
    const QImage stored(path("half.png"));
    EXPECT_TRUE(near(stored.pixelColor(100, 256), Qt::red, 4));
    EXPECT_EQ(stored.pixelColor(400, 256).alpha(), 0);
}

TEST_F(PictureFilesTest, AFailedWriteWritesNothingAndKeepsTheOldFile)
{
    const QImage square = testing::solidPicture(100, 100, Qt::red);
    EXPECT_FALSE(writeCroppedPNG(square, path("zero.png"), QRectF(0, 0, 0, 100)));
    EXPECT_FALSE(writeCroppedPNG(square, path("flat.png"), QRectF(0, 0, 100, -1)));
    EXPECT_FALSE(QFileInfo::exists(path("zero.png")));
    EXPECT_FALSE(QFileInfo::exists(path("flat.png")));

    // Root may write anywhere, so the write fails on a folder that is a file.
    ASSERT_TRUE(testing::writeBytes(path("blocker"), "keep me"));
    EXPECT_FALSE(writeCroppedPNG(square, path("blocker/voice.png"), QRectF(0, 0, 100, 100)));
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), QByteArray("keep me"));

    ASSERT_TRUE(writeCroppedPNG(square, path("old.png"), QRectF(0, 0, 100, 100)));
    const QByteArray before = [&] {
        QFile f(path("old.png"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(writeCroppedPNG(QImage(), path("old.png"), QRectF(0, 0, 100, 100)));
    QFile after(path("old.png"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// The picture is made and encoded, the write is reached, and the replace
// fails with something already at the destination: that stays as it was.
TEST_F(PictureFilesTest, AReplaceThatFailsKeepsWhatWasThere)
{
    const QImage red = testing::solidPicture(100, 100, Qt::red);
    const QImage blue = testing::solidPicture(100, 100, Qt::blue);
    auto bytesOf = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };

    // A folder of the picture's name, holding a file of the user's.
    ASSERT_TRUE(QDir().mkpath(path("taken.png")));
    ASSERT_TRUE(testing::writeBytes(path("taken.png/notes.txt"), "keep me"));
    EXPECT_FALSE(writeCroppedPNG(red, path("taken.png"), QRectF(0, 0, 100, 100)));
    EXPECT_TRUE(QFileInfo(path("taken.png")).isDir());
    EXPECT_EQ(bytesOf(path("taken.png/notes.txt")), QByteArray("keep me"));

    // An earlier picture, and a file system that takes no file as large as
    // the new one (a size limit, which holds for root too): the new bytes
    // cannot be written, and the old picture must not be cut short by it.
    ASSERT_TRUE(writeCroppedPNG(red, path("old.png"), QRectF(0, 0, 100, 100)));
    const QByteArray before = bytesOf(path("old.png"));
    ASSERT_GT(before.size(), 64);
    testing::FileSizeLimit limit(64);
    ASSERT_TRUE(limit.isHeld());
    const bool written = writeCroppedPNG(blue, path("old.png"), QRectF(0, 0, 100, 100));
    limit.lift();
    EXPECT_FALSE(written);
    EXPECT_EQ(bytesOf(path("old.png")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.png")})
        << "no half-written file is left beside it";
}

TEST_F(PictureFilesTest, PngDataEncodesAndRefusesANullPicture)
{
    EXPECT_TRUE(pngData(QImage()).isEmpty());
    const QByteArray bytes = pngData(testing::solidPicture(3, 2, Qt::blue));
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(bytes).size(), QSize(3, 2));
}

// A PNG's text is judged by what it inflates to, all of it together, and a
// chunk declaring more than the file holds refuses the file, alone or in an
// icon, chosen or read as a voice's icon: an editor's XMP packet of some
// 134 KB on disk shows, 62 KB of packed text that inflate to 63 MB, 10 MiB
// of plain text, and a 41-byte PNG whose text chunk declares 2 GiB do not.
TEST_F(PictureFilesTest, APngIsJudgedByItsTextInflatedAndByTheChunksItHolds)
{
    const QByteArray plainText = testing::zeroPng(
        1, 1, 8, 2, false, 4, Z_BEST_COMPRESSION,
        testing::pngChunk(QByteArray("tEXtComment\0", 12) + QByteArray(5 * 1024 * 1024, 'a'))
            .repeated(2));
    const std::vector<std::pair<QString, QByteArray>> refused = {
        {QStringLiteral("text-bomb-62k.png"), testing::textBombPng(8)},
        {QStringLiteral("plain-text.png"), plainText},
        {QStringLiteral("cut-short.png"), testing::cutShortPng()},
        {QStringLiteral("text-bomb-62k.ico"),
         testing::iconFile({{16, 16, testing::textBombPng(8)}})},
        {QStringLiteral("cut-short.ico"), testing::iconFile({{1, 1, testing::cutShortPng()}})},
    };
    expectNoPicture(refused);

    const QByteArray xmp = testing::xmpProfilePng();
    ASSERT_TRUE(testing::writeBytes(path("xmp.png"), xmp));
    ASSERT_TRUE(testing::writeBytes(path("xmp.ico"), testing::iconFile({{16, 16, xmp}})));
    EXPECT_EQ(loadUserPicture(path("xmp.png")).size(), QSize(16, 16));
    EXPECT_EQ(loadUserPicture(path("xmp.png"), PictureFiles::kMaxSide, "png").size(),
              QSize(16, 16));
    EXPECT_EQ(loadUserPicture(path("xmp.ico")).size(), QSize(16, 16));
}

} // namespace
} // namespace orvel
