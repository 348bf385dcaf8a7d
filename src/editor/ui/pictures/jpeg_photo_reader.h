#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

namespace orvel {

// Reading a colour JPEG photo at the size a chosen picture is kept at, in
// one pass over the file: libjpeg decodes at the smallest of its
// power-of-two reductions that still covers that size, each decoded row is
// averaged into the result as it comes (PhotoRowShrinker), and every pixel
// is written where the orientation tag puts it. The full-size photo is
// never held, and the result is one bitmap whose memory the system can map
// in large pages.
namespace JpegPhotoReader {

// The photo in `bytes` at `size` (no larger than the photo on either side;
// the photo's own size copies it unchanged), turned by `orientation`, with
// the colour space of its embedded ICC profile. Null when the file is not
// an 8-bit three-component colour JPEG, when it would not fit within
// `allocationLimitMB` at full size, or when libjpeg gives up on it; the
// caller then reads it the general way, which decides about such files.
// libjpeg gives up on a file once it goes past `maxScans` scans.
QImage read(const QByteArray &bytes, QSize size, QImageIOHandler::Transformations orientation,
            int allocationLimitMB, int maxScans);

} // namespace JpegPhotoReader

} // namespace orvel
