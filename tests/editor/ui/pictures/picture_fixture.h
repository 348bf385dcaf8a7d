#pragma once
// Pictures written by the tests: solid or banded colours in the formats a
// user picks, a JPEG carrying an orientation tag, PNGs made chunk by chunk,
// SVG drawings plain and compressed and drawings that name or embed other
// pictures; and the wait for the picture store's decodes.
#include "editor/pictures/picture_bytes_fixture.h"
#include "editor/ui/pictures/user_image_store.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>
#include <QTest>
#include <QtEndian>

#include <array>
#include <cstdlib>

#include <zlib.h>

namespace orvel::testing {

inline QImage solidPicture(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Vertical bands of the colours, from left to right, of equal width.
inline QImage bandedPicture(int width, int height, const QList<QColor> &colors)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int band = width / int(colors.size());
    for (int i = 0; i < colors.size(); ++i)
        painter.fillRect(i * band, 0, i + 1 == colors.size() ? width - i * band : band, height,
                         colors[i]);
    return image;
}

inline bool writePicture(const QImage &image, const QString &path, const char *format = "png",
                         int quality = -1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    return writer.write(image);
}

// Four quarters of different colours: any turn or mirror of it shows.
inline QImage quarteredPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, QColor(200, 30, 30));
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, QColor(30, 170, 60));
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, QColor(40, 60, 210));
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight,
                     QColor(230, 210, 40));
    return image;
}

inline QByteArray jpegBytes(const QImage &image, bool progressive = false)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return jpeg;
}

// The JPEG encoding of `image` with an EXIF block whose orientation tag is
// `orientation` (6: the camera was turned 90 degrees clockwise).
inline QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    const QByteArray jpeg = jpegBytes(image);
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    auto u16 = [&tiff](quint16 v) {
        tiff.append(char(v >> 8));
        tiff.append(char(v & 0xff));
    };
    auto u32 = [&u16](quint32 v) {
        u16(quint16(v >> 16));
        u16(quint16(v & 0xffff));
    };
    u16(1);      // one entry
    u16(0x0112); // orientation
    u16(3);      // SHORT
    u32(1);
    u16(orientation);
    u16(0);
    u32(0); // no further directory
    QByteArray app1("\xFF\xE1", 2);
    const int length = 2 + 6 + int(tiff.size());
    app1.append(char(length >> 8));
    app1.append(char(length & 0xff));
    app1.append(QByteArray("Exif\0\0", 6));
    app1.append(tiff);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// A PNG made of only its signature and a header that claims the size.
inline QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    return pngHead(width, height);
}

// A whole, readable black PNG of 8-bit RGB, which Qt's reader shrinks row
// by row as it decodes, never holding the whole picture: its rows of zeros
// pack so well that a hundred million pixels take a few hundred kilobytes.
inline QByteArray blackPng(quint32 width, quint32 height)
{
    // Filter "none", then three zero bytes a pixel.
    const QByteArray row(1 + 3 * qsizetype(width), '\0');
    z_stream stream{};
    QByteArray packed;
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return {};
    std::array<char, 64 * 1024> chunk{};
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(chunk.data(), qsizetype(chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0 && status == Z_OK);
    }
    deflateEnd(&stream);
    return pngHead(width, height, 8, 2) + pngChunk("IDAT" + packed) + pngChunk("IEND");
}

// A plain SVG drawing of a red square, followed by `padding` bytes of
// comment that make its text longer without more to draw.
inline QByteArray redSquareSvg(qsizetype padding = 0)
{
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                      "<rect width='64' height='64' fill='red'/><!--") +
           QByteArray(padding, 'x') + QByteArray("--></svg>");
}

// A plain SVG drawing of a red square of 64 x 64 with `body` drawn over it;
// `head` goes before it (a declaration, a document type).
inline QByteArray redSquareSvgWith(const QByteArray &body, const QByteArray &head = {})
{
    return head +
           "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
           "xmlns:s='http://www.w3.org/2000/svg' width='64' height='64'>"
           "<rect width='64' height='64' fill='red'/>" +
           body + "</svg>";
}

// The red square with the picture `reference` names drawn over its left
// half by an element of the given name.
inline QByteArray redSquareSvgNaming(const QByteArray &reference,
                                     const QByteArray &element = "image",
                                     const QByteArray &head = {})
{
    return redSquareSvgWith("<" + element + " x='0' y='0' width='32' height='64' " +
                                "preserveAspectRatio='none' xlink:href='" + reference + "'/>",
                            head);
}

// A `data:` URI of the bytes in base64, naming the type.
inline QByteArray dataUri(const QByteArray &bytes, const QByteArray &type)
{
    return "data:" + type + ";base64," + bytes.toBase64();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Asks again until the store has no decode on its way, and gives the last
// answer: what a view shows once every picture it asked for is in (a
// voice's own picture is looked up first, its folder's icon after).
template <typename Ask>
auto onceDecoded(const UserImageStore &store, Ask ask) -> decltype(ask())
{
    auto answer = ask();
    // A few rounds at most: a store that decodes a file at every lookup
    // would keep this asking for ever.
    for (int round = 0; round < 4 && store.isDecoding(); ++round) {
        if (!QTest::qWaitFor([&] { return !store.isDecoding(); }, 20'000))
            break;
        answer = ask();
    }
    return answer;
}

// Close enough for JPEG and resampling.
inline bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace orvel::testing
