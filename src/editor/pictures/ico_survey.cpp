#include "editor/pictures/ico_survey.h"

#include <QtEndian>

namespace orvel {

namespace {

constexpr qsizetype kIconDirectorySize = 6;
constexpr qsizetype kIconEntrySize = 16;
constexpr qsizetype kBitmapHeaderSize = 40;

// A directory's 0 stands for 256.
int directorySide(uchar written)
{
    return written == 0 ? IcoSurvey::kLargestSide : written;
}

// The picture's own header: a PNG's by its survey, a bitmap's by its info
// header, read as unsigned as the icon reader reads it (a negative height,
// which marks a bitmap stored top down elsewhere, reads as a huge one). A
// PNG's pixel data is inflated when it is the first picture, its text as far
// as `textBudget`.
void readPicture(IcoSurvey::Picture &picture, QByteArrayView bytes, bool first, qint64 textBudget)
{
    // The icon reader decodes the first picture alone when asked for one;
    // inflating each of up to 65,535 pictures would cost far more than
    // that decoding. The others' pixel data is judged by its bytes in the
    // file.
    constexpr qint64 kLargestPixels = qint64(IcoSurvey::kLargestSide) * IcoSurvey::kLargestSide;
    picture.pngSurvey = PngSurvey::of(bytes, first ? kLargestPixels : 0, textBudget);
    picture.png = picture.pngSurvey.has_value();
    if (picture.png) {
        picture.headerRead = picture.pngSurvey->validHeader;
        picture.width = picture.pngSurvey->width;
        picture.height = picture.pngSurvey->height;
        return;
    }
    if (bytes.size() < kBitmapHeaderSize)
        return;
    const auto *header = reinterpret_cast<const uchar *>(bytes.data());
    picture.headerRead = true;
    picture.width = qFromLittleEndian<quint32>(header + 4);
    picture.height = qFromLittleEndian<quint32>(header + 8) / 2;
}

} // namespace

bool IcoSurvey::Picture::withinBounds() const
{
    return inFile && headerRead && width <= directoryWidth && height <= directoryHeight &&
           (!png || pngSurvey->withinBounds());
}

bool IcoSurvey::withinBounds() const
{
    if (pictures.size() != count || lengthInAll > fileLength ||
        textBytes > PngSurvey::kMaxTextBytes)
        return false;
    for (const Picture &picture : pictures) {
        if (!picture.withinBounds())
            return false;
    }
    return true;
}

std::optional<IcoSurvey> IcoSurvey::of(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    if (size < kIconDirectorySize || qFromLittleEndian<quint16>(data) != 0)
        return std::nullopt;
    const quint16 type = qFromLittleEndian<quint16>(data + 2);
    const quint16 count = qFromLittleEndian<quint16>(data + 4);
    if ((type != 1 && type != 2) || count == 0)
        return std::nullopt;

    IcoSurvey survey;
    survey.cursor = type == 2;
    survey.count = count;
    survey.fileLength = size;
    for (int i = 0; i < count; ++i) {
        const qsizetype row = kIconDirectorySize + i * kIconEntrySize;
        if (row + kIconEntrySize > size)
            break;
        const uchar *entry = data + row;
        Picture picture;
        picture.directoryWidth = directorySide(entry[0]);
        picture.directoryHeight = directorySide(entry[1]);
        picture.length = qFromLittleEndian<quint32>(entry + 8);
        picture.offset = qFromLittleEndian<quint32>(entry + 12);
        picture.inFile = qint64(picture.offset) + picture.length <= size;
        survey.lengthInAll += picture.length;
        // Once the pictures claim more than the file holds the icon is
        // refused, and surveying the rest would only read the same bytes
        // again.
        if (picture.inFile && survey.lengthInAll <= size) {
            readPicture(picture, bytes.sliced(picture.offset, picture.length), i == 0,
                        PngSurvey::kMaxTextBytes - survey.textBytes);
            if (picture.pngSurvey)
                survey.textBytes += picture.pngSurvey->textBytes;
        }
        survey.pictures.append(picture);
    }
    return survey;
}

} // namespace orvel
