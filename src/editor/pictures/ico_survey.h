#pragma once

#include "editor/pictures/png_survey.h"

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace orvel {

// What an icon (.ico) or cursor (.cur) file holds, read before any decoder
// sees it. Its directory gives each picture's size, offset and length, and
// a reader takes the size from the directory while the picture it decodes
// is a PNG or a bitmap with a header of its own: a directory entry saying
// 16 x 16 can hold a PNG of 8,000 x 8,000, which is decoded whole. Each
// picture is surveyed as what it is and held to what its entry says.
struct IcoSurvey {
    // An entry can say at most 256 (written as 0) each way.
    static constexpr int kLargestSide = 256;

    struct Picture {
        // As the directory says, 1 to 256.
        int directoryWidth = 0;
        int directoryHeight = 0;
        quint32 offset = 0;
        quint32 length = 0;
        // Its bytes lie inside the file.
        bool inFile = false;
        bool png = false;
        // Its own header was read: a PNG's, or a bitmap's 40-byte one.
        bool headerRead = false;
        // As its own header says; a bitmap's height is half its header's,
        // which counts the transparency mask under the picture.
        qint64 width = 0;
        qint64 height = 0;
        // The PNG's own survey, its pixel data inflated only for the first
        // picture, the one the icon reader decodes.
        std::optional<PngSurvey> pngSurvey;

        // In the file, no larger than its entry says, and a PNG within the
        // bounds of any PNG.
        bool withinBounds() const;
    };

    bool cursor = false;
    // The pictures the directory announces, and those of them whose
    // directory rows the file holds.
    int count = 0;
    QList<Picture> pictures;
    // The pictures' lengths in all, and the file's.
    qint64 lengthInAll = 0;
    qint64 fileLength = 0;
    // The text of its PNGs in all, held to the one text budget of a PNG
    // (PngSurvey::textBytes): each PNG's text is inflated only as far as
    // the ones before it left room for, so an icon of thousands of PNGs
    // costs no more inflating than one.
    qint64 textBytes = 0;

    // The whole directory is in the file, the pictures together take no
    // more than the file holds (none is stored twice) and hold no more text
    // than one PNG may, and each is within its bounds.
    bool withinBounds() const;

    // Nothing when the bytes do not start as an icon or cursor directory
    // (a zero, then type 1 or 2, then at least one entry).
    static std::optional<IcoSurvey> of(QByteArrayView bytes);
};

} // namespace orvel
