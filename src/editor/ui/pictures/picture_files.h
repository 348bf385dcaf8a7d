#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

namespace orvel {

// Reading a picture the user chose and writing the square the crop sheet
// cut from it. Reading is safe on any thread; writing is for the main
// thread.
namespace PictureFiles {

// The longest side a chosen picture is decoded to.
inline constexpr int kMaxSide = 4096;
// The side of every stored picture.
inline constexpr int kStoredSide = 512;
// No single decode may take more than this (in megabytes): a file whose
// header claims a huge picture reads as unreadable instead of exhausting
// memory.
inline constexpr int kAllocationLimitMB = 256;
// A larger file is not read at all: no picture a user shows as an icon
// comes near it.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// A JPEG of more scans is refused: cameras write about ten, and a decoder
// reads every block of the picture again at each one.
inline constexpr int kMaxScans = 300;
// A picture whose header declares more pixels is refused before decoding.
// Qt's reader shrinks a colour PNG row by row as it decodes and never holds
// the whole picture, so the allocation limit does not bound its work: such
// a header may declare ten billion pixels over 30 MB of data.
inline constexpr qint64 kMaxPixels = 100'000'000;
// A JPEG is decoded at as little as an eighth of its side, so it may declare
// more: a phone's 200-megapixel photo reads in about half a second.
inline constexpr qint64 kMaxJpegPixels = 256'000'000;
// An SVG of more text is refused before it is rendered: the renderer's work
// grows with the text, and no drawing a user shows as an icon needs as much.
inline constexpr qint64 kMaxSvgBytes = 1024 * 1024;

} // namespace PictureFiles

// The picture in the file, upright (its orientation tag applied), in sRGB,
// decoded straight to at most `longestSide` pixels on its longer side and
// never enlarged. Read in `format` only when one is given ("png"), else in
// the format its name and content tell. A null image for a missing,
// unreadable or oversized file, a file that is not a regular one, a picture
// whose header declares more pixels than allowed, an SVG of too much text or
// that loads anything but the pictures it embeds (SvgSurvey), whose embedded
// pictures break any of these rules or together declare more pixels than
// one picture may, a JPEG whose decoding would pass the scan or allocation
// limit, a PNG whose text, profile or pixel data asks for more than its
// bounds (PngSurvey), an icon whose pictures are larger than its directory
// says or lie outside it (IcoSurvey), an Apple icon holding a picture
// larger than its type (IcnsSurvey), an MNG or JNG whatever its name, or a
// format this system has no reader for. The file is read once: the bytes
// judged are the bytes decoded, and its name gives only the format's hint
// and a dense screen's mark ("face@2x.png"). `beforeDecoding`, when set, is
// called once the bytes are read and judged, before they are decoded.
QImage loadUserPicture(const QString &path, int longestSide = PictureFiles::kMaxSide,
                       const QByteArray &format = {},
                       const std::function<void()> &beforeDecoding = {});

// The file panel's filter for choosing a picture: a name pattern for each
// format Qt reads that a chosen picture may be in (none for MNG and JNG).
QString userPictureFilter();

// Draws `crop` (pixels of `picture`, origin top left) into a transparent
// 512 x 512 sRGB RGBA canvas scaled by 512 / crop width, and writes it as a
// PNG at `path` in one step, making the missing folders. False, with any
// earlier file left as it was, for a crop without area or any failure.
bool writeCroppedPNG(const QImage &picture, const QString &path, const QRectF &crop);

// The picture's PNG encoding; empty when encoding fails.
QByteArray pngData(const QImage &picture);

} // namespace orvel
