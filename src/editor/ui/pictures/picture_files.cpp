#include "editor/ui/pictures/picture_files.h"

#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/support_folder.h"
#include "editor/pictures/icns_survey.h"
#include "editor/pictures/ico_survey.h"
#include "editor/pictures/jpeg_survey.h"
#include "editor/pictures/png_survey.h"
#include "editor/pictures/svg_survey.h"
#include "editor/ui/pictures/jpeg_photo_reader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// The picture as stored, turned the way its orientation tag says: mirrored
// and flipped first, then turned a quarter clockwise, as Qt's reader does.
// Qt's reader turns pictures itself, but drops the colour space when it
// turns one a quarter, so the colours of a phone's sideways photo would go
// unconverted.
QImage turnedUpright(QImage picture, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone)
        return picture;
    picture = std::move(picture).mirrored(orientation & QImageIOHandler::TransformationMirror,
                                          orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        picture = picture.transformed(QTransform().rotate(90));
    return picture;
}

// MNG and JNG: the container declares one size and embeds pictures of any
// other, which the MNG library decodes into memory of its own, where the
// allocation limit does not reach. Their reader tells them by these
// signatures alone.
bool isMngOrJng(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\x8aMNG\r\n\x1a\n", 8)) ||
           bytes.startsWith(QByteArrayView("\x8bJNG\r\n\x1a\n", 8));
}

// What the surveys make of a picture's content, before any reader sees it.
struct ContentJudgement {
    bool admitted = false;
    // The text its PNGs hold (PngSurvey::textBytes).
    qint64 textBytes = 0;
    // The size of the picture an Apple icon's reader decodes, which that
    // reader does not tell beforehand.
    QSize icnsSize;
};

// Qt's PNG reader inflates every compressed text chunk and the profile,
// and the pixel data to its end, whatever the header declares; an icon's
// reader takes the size from its directory and decodes whatever picture
// the entry holds, and an Apple icon's takes it from the entry's length.
// Each is judged by all it asks for, and by its content: Qt's reader goes
// by the content when the name's reader cannot read a file, and an icon's
// reader names no format. The pixel data of a PNG declaring more pixels
// than `inflatedPixels` is left uninflated: its size refuses it later. Its
// text is inflated no further than `textBudget`, what the pictures judged
// with it left.
ContentJudgement judgeContent(QByteArrayView bytes, qint64 inflatedPixels,
                              qint64 textBudget = PngSurvey::kMaxTextBytes)
{
    ContentJudgement judgement;
    if (isMngOrJng(bytes))
        return judgement;
    // Qt's reader caps only the picture it hands back, never the work or
    // the coefficients libjpeg keeps on the way, so a JPEG is judged first.
    if (const std::optional<JpegSurvey> jpeg = JpegSurvey::of(bytes)) {
        if (jpeg->scans > PictureFiles::kMaxScans ||
            jpeg->coefficientBytes > qint64(PictureFiles::kAllocationLimitMB) * 1024 * 1024)
            return judgement;
    }
    if (const std::optional<PngSurvey> png = PngSurvey::of(bytes, inflatedPixels, textBudget)) {
        if (!png->withinBounds())
            return judgement;
        judgement.textBytes = png->textBytes;
    }
    if (const std::optional<IcoSurvey> icon = IcoSurvey::of(bytes)) {
        if (!icon->withinBounds())
            return judgement;
        judgement.textBytes = icon->textBytes;
    }
    if (const std::optional<IcnsSurvey> icns = IcnsSurvey::of(bytes)) {
        if (!icns->withinBounds())
            return judgement;
        judgement.textBytes = icns->textBytes;
        if (icns->decoded) {
            const IcnsSurvey::Entry &decoded = icns->entries[*icns->decoded];
            judgement.icnsSize = QSize(int(decoded.width), int(decoded.height));
        }
    }
    judgement.admitted = true;
    return judgement;
}

// The renderer decodes each picture an SVG embeds whole, with the reader
// its content chooses, and keeps them all while it draws: each is judged
// as a chosen picture is, and their sizes and their text together against
// one picture's budgets. An embedded SVG would be drawn by the renderer
// again, with what it loads.
bool embeddedPicturesWithinBounds(const QList<QByteArray> &pictures)
{
    qint64 pixels = 0;
    qint64 text = 0;
    for (const QByteArray &picture : pictures) {
        const ContentJudgement content =
            judgeContent(picture, PictureFiles::kMaxPixels, PngSurvey::kMaxTextBytes - text);
        text += content.textBytes;
        if (!content.admitted || text > PngSurvey::kMaxTextBytes)
            return false;
        QBuffer buffer;
        buffer.setData(picture);
        if (!buffer.open(QIODevice::ReadOnly))
            return false;
        QImageReader reader(&buffer);
        // No reader takes it, so the renderer draws nothing of it.
        if (!reader.canRead())
            continue;
        if (reader.format().startsWith("svg"))
            return false;
        const QSize declared = content.icnsSize.isValid() ? content.icnsSize : reader.size();
        if (!declared.isValid())
            return false;
        pixels += qint64(declared.width()) * qint64(declared.height());
        if (pixels > PictureFiles::kMaxPixels)
            return false;
    }
    return true;
}

// An SVG is drawn from its own text alone: a text no longer than the limit,
// read to its end, naming no other file, and whatever pictures it embeds
// within their bounds.
bool drawsItselfOnly(QByteArrayView bytes)
{
    const SvgSurvey svg = SvgSurvey::of(bytes, PictureFiles::kMaxSvgBytes);
    return svg.withinBounds(PictureFiles::kMaxSvgBytes) &&
           embeddedPicturesWithinBounds(svg.embedded);
}

// Sets `reader` to choose as Qt's reader does for the file at `path`: a
// format asked for is the only one tried. Otherwise the name's extension is
// tried first, so a picture only its name tells (a TGA) is read in its
// format, and the content chooses when that reader cannot read it; the
// reader then reports the format it reads, not the one hinted.
void chooseAsForTheFile(QImageReader &reader, QBuffer &device, const QString &path,
                        const QByteArray &format)
{
    if (!format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
        return;
    }
    reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
    if (!reader.canRead()) {
        // A new handler, chosen by the content alone.
        device.seek(0);
        reader.setDevice(&device);
    }
    reader.setFormat({});
}

// The density a name like "face@2x.png" marks a picture drawn for a dense
// screen with, as Qt's reader of a file reads it: "@2x" to "@9x" at the end
// of the name before its first dot; 1 for any other name.
int densityInName(const QString &path)
{
    const QString base = QFileInfo(path).baseName();
    if (base.size() < 3 || base.at(base.size() - 3) != QLatin1Char('@') ||
        base.at(base.size() - 1) != QLatin1Char('x'))
        return 1;
    const char16_t digit = base.at(base.size() - 2).unicode();
    return digit >= u'2' && digit <= u'9' ? int(digit - u'0') : 1;
}

} // namespace

QImage loadUserPicture(const QString &path, int longestSide, const QByteArray &format,
                       const std::function<void()> &beforeDecoding)
{
    // Read whole first: a FIFO or a device is never waited on, and a file
    // too large for any icon is never read.
    const BoundedFile::Result file = BoundedFile::read(path, PictureFiles::kMaxFileBytes);
    if (!file.ok())
        return {};
    const QByteArray &bytes = *file.bytes;
    const ContentJudgement content = judgeContent(bytes, PictureFiles::kMaxPixels);
    if (!content.admitted)
        return {};
    if (beforeDecoding)
        beforeDecoding();
    // The bytes judged are the bytes decoded: the file is never opened
    // again, so a file put in its place meanwhile is never read.
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&device);
    chooseAsForTheFile(reader, device, path, format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(PictureFiles::kAllocationLimitMB);
    if (!reader.canRead())
        return {};
    const QByteArray readFormat = reader.format();
    // Every picture is judged before its decoding starts: an SVG by its text
    // and what it loads, any other by the size its header declares (which
    // the reader takes from the header alone). A reader that cannot tell the
    // size without decoding decodes the whole picture into one image, which
    // the allocation limit refuses first; an Apple icon's, the one such
    // reader, was judged by its survey above.
    if (readFormat.startsWith("svg")) {
        if (!drawsItselfOnly(bytes))
            return {};
    } else if (const QSize declared = reader.size(); declared.isValid()) {
        const qint64 budget =
            readFormat == "jpeg" ? PictureFiles::kMaxJpegPixels : PictureFiles::kMaxPixels;
        if (qint64(declared.width()) * qint64(declared.height()) > budget)
            return {};
    }
    const int cap = std::max(1, longestSide);
    const QSize stored = reader.size();
    const int longer = stored.isValid() ? std::max(stored.width(), stored.height()) : 0;
    QSize scaled = stored;
    if (longer > cap) {
        const double factor = double(cap) / double(longer);
        scaled = QSize(std::max(1, int(std::lround(stored.width() * factor))),
                       std::max(1, int(std::lround(stored.height() * factor))));
        if (stored.width() >= stored.height())
            scaled.setWidth(cap);
        else
            scaled.setHeight(cap);
    }
    QImage image;
    // A colour photo from a camera or phone, the usual choice, is decoded
    // and shrunk in one pass.
    if (readFormat == "jpeg" && stored.isValid())
        image = JpegPhotoReader::read(bytes, scaled, reader.transformation(),
                                      PictureFiles::kAllocationLimitMB, PictureFiles::kMaxScans);
    // The general reader hands the picture back as stored.
    const bool asStored = image.isNull();
    if (asStored) {
        if (longer > cap)
            reader.setScaledSize(scaled);
        image = reader.read();
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    if (const int density = densityInName(path); density > 1)
        image.setDevicePixelRatio(density);
    // A reader without scaled decoding hands back the full picture.
    if (std::max(image.width(), image.height()) > cap)
        image = image.scaled(QSize(cap, cap), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    if (asStored)
        image = turnedUpright(std::move(image), reader.transformation());
    return image;
}

QString userPictureFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        if (format != "mng" && format != "jng")
            patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    }
    return patterns.join(QLatin1Char(' '));
}

QByteArray pngData(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        return {};
    return bytes;
}

bool writeCroppedPNG(const QImage &picture, const QString &path, const QRectF &crop)
{
    if (!(crop.width() > 0) || !(crop.height() > 0) || picture.isNull())
        return false;
    const int side = PictureFiles::kStoredSide;
    QImage canvas(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
        return false;
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));
    canvas.fill(Qt::transparent);

    const double scale = side / crop.width();
    QImage source = picture;
    // The painter's smooth transform is bilinear, which aliases when a large
    // photo is shrunk several times over; shrinking with area averaging
    // first keeps the stored picture as smooth as the source.
    if (scale < 0.5) {
        const QSize shrunk(std::max(1, int(std::lround(picture.width() * scale))),
                           std::max(1, int(std::lround(picture.height() * scale))));
        source = picture.scaled(shrunk, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // The whole picture goes into this rectangle, so the crop square
        // fills the canvas; the scale comes from the crop width alone.
        const QRectF target(-crop.x() * scale, -crop.y() * scale, picture.width() * scale,
                            picture.height() * scale);
        painter.drawImage(target, source);
    }
    const QByteArray bytes = pngData(canvas);
    if (bytes.isEmpty())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!SupportFolder::makePrivateFolders(folder))
        return false;
    return writeFileAtomically(path, bytes);
}

} // namespace orvel
