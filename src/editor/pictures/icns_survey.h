#pragma once

#include "editor/pictures/png_survey.h"

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace orvel {

// What an Apple icon file (.icns) holds, read before any decoder sees it.
// The file is a list of blocks, each a four-letter type and a length; the
// reader decodes the first block it takes for a picture, a PNG or JPEG 2000
// whatever the type says, else raw pixels whose size it works out from the
// block's length alone: an entry typed 16 x 16 can hold a PNG of 8,000 x
// 8,000 or four megabytes of raw pixels that decode as 1,024 x 1,024, and
// the reader declares no size beforehand. Each entry the reader would take
// is read as the reader reads it and held to the size its type fixes.
struct IcnsSurvey {
    // The largest picture any type holds (ic10: 512 x 512 drawn for a dense
    // screen), and what an entry of a type no table lists is held to.
    static constexpr int kLargestSide = 1024;

    struct Entry {
        enum class Kind {
            Png,
            // JPEG 2000, which the reader hands to a reader this system has
            // not got: never decoded.
            Jpeg2000,
            // Raw pixels, or the transparency mask a raw picture takes.
            Raw,
        };

        quint32 type = 0;
        // The entry's data, after its 8-byte head.
        qint64 offset = 0;
        qint64 length = 0;
        Kind kind = Kind::Raw;
        // A picture, not only a mask: the reader decodes the first such.
        bool picture = false;
        // What the reader decodes: a PNG's header, or the size it works out
        // for raw pixels.
        qint64 width = 0;
        qint64 height = 0;
        // What its type fixes (kLargestSide for a type no table lists).
        int typeWidth = 0;
        int typeHeight = 0;
        std::optional<PngSurvey> pngSurvey;

        // No larger than its type fixes, and a PNG within the bounds of any
        // PNG.
        bool withinBounds() const;
    };

    // The blocks fill the file exactly, each at least its head, and a table
    // of contents, when there is one, lists them as they are; the reader's
    // order is then the file's.
    bool wellFormed = false;
    // Every entry the reader takes, in its order. It passes over a block
    // whose type is not four letters and digits of its form, a raw block of
    // a length that fits no picture, and the blocks that only describe the
    // file (its table of contents, its version).
    QList<Entry> entries;
    // The one the reader decodes: the first picture. Its PNG's pixel data
    // is inflated; the others' are judged by their bytes in the file.
    std::optional<qsizetype> decoded;
    // The text of its PNGs in all, held to the one text budget of a PNG
    // (PngSurvey::textBytes): each PNG's text is inflated only as far as
    // the ones before it left room for.
    qint64 textBytes = 0;

    // Well formed, its PNGs together holding no more text than one PNG may,
    // and each entry within its bounds.
    bool withinBounds() const;

    // Nothing when the bytes do not start as an icon file ("icns").
    static std::optional<IcnsSurvey> of(QByteArrayView bytes);
};

} // namespace orvel
