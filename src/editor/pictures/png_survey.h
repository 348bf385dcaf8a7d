#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace orvel {

// What a PNG file's chunks ask of a decoder, read before any decoder sees
// it. A decoder inflates every compressed text chunk and the colour profile
// whatever the picture is, and inflates the pixel data to its end however
// little of it the declared picture needs; deflate turns a byte into as many
// as 1,032, so a one-pixel file of a megabyte can ask for a gigabyte. Each
// is judged by the bytes it takes in the file, which bound what it becomes.
struct PngSurvey {
    // Compressed text (zTXt, and iTXt marked compressed) in all.
    static constexpr qint64 kMaxCompressedTextBytes = 64 * 1024;
    // The colour profile (iCCP): a camera's or a screen's is a few kilobytes.
    static constexpr qint64 kMaxProfileBytes = 1024 * 1024;

    // From the header chunk, as written.
    quint32 width = 0;
    quint32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    // The header chunk comes first and declares a picture a PNG can be: a
    // size of at least one pixel each way, a known colour type of a bit
    // depth it allows, the one compression and filter method.
    bool validHeader = false;
    // The bytes of the filtered rows the header declares (each row a filter
    // byte and its packed pixels, pass by pass when interlaced); nothing when
    // the header is not valid or the count passes 64 bits.
    std::optional<qint64> filteredBytes;
    // Chunk data as the file holds it.
    qint64 compressedTextBytes = 0;
    qint64 profileBytes = 0;
    // The pixel data (IDAT) in all, or an animation frame's (fdAT after its
    // frame control) when that is more.
    qint64 pixelDataBytes = 0;

    // The most pixel data the declared picture can need: its filtered rows
    // in stored (uncompressed) deflate blocks with the zlib header and
    // check, half as much again for encoders whose fixed codes outgrow the
    // bytes they code, a flush marker a row, and a kibibyte. Nothing when
    // the header declares no countable picture.
    std::optional<qint64> pixelDataBound() const;

    // A decoder may be given the file: its header is valid, and its text,
    // profile and pixel data stay inside their bounds.
    bool withinBounds() const;

    // Nothing when the bytes do not start with the PNG signature. A file cut
    // short counts the chunks as far as they go.
    static std::optional<PngSurvey> of(QByteArrayView bytes);
};

} // namespace orvel
