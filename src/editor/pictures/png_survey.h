#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace orvel {

// What a PNG file's chunks ask of a decoder, read before any decoder sees
// it. A decoder allocates what a chunk declares before reading it, inflates
// every compressed text chunk and the colour profile whatever the picture
// is, and inflates the pixel data to its end however little of it the
// declared picture needs; deflate turns a byte into as many as 1,032, so a
// one-pixel file of a megabyte can ask for a gigabyte. A chunk must fit in
// the file; the text is judged by what it inflates to, the profile by the
// bytes it takes in the file, which bound what it becomes, and the pixel
// data by both, which a picture large enough to allow megabytes of it could
// otherwise take to gigabytes.
struct PngSurvey {
    // The text of all text chunks (tEXt, zTXt, iTXt) once inflated. A
    // camera's or an editor's metadata, an XMP packet with its edit history
    // included, takes some hundreds of kilobytes.
    static constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;
    // The colour profile (iCCP): a camera's or a screen's is a few kilobytes.
    static constexpr qint64 kMaxProfileBytes = 1024 * 1024;
    // How far the pixel data may inflate past the filtered rows. A correct
    // stream inflates to exactly those rows; the decoder still shows a
    // picture whose stream runs on a little past its last row (it only
    // warns), so such a file is not refused for a few stray bytes, while a
    // kibibyte keeps the work what the picture itself asks for.
    static constexpr qint64 kInflatedSlackBytes = 1024;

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
    // A chunk before the end chunk declares more bytes than the file has
    // left: a decoder allocates and clears the declared length (up to 2 GiB)
    // before it finds the bytes missing, and shows nothing of such a file.
    bool cutShort = false;
    // The text all text chunks hold: each chunk's bytes, its compressed text
    // (zTXt, and iTXt marked compressed) counted as what it inflates to, or
    // as its bytes in the file when that is more (a text that does not
    // inflate counts by those). Keyword, language and the other fields
    // before the text count as stored: a decoder keeps them beside it.
    // Counted no further than the text budget and one byte: inflating stops
    // there, and nothing past it is inflated.
    qint64 textBytes = 0;
    // The colour profile as the file holds it.
    qint64 profileBytes = 0;
    // The pixel data (IDAT) in all, or an animation frame's (fdAT after its
    // frame control) when that is more.
    qint64 pixelDataBytes = 0;
    // What the pixel data (IDAT) inflated to: to the stream's end, or just
    // past the filtered rows and the slack, where inflating stopped (it is
    // counted 16 KiB at a time, so by up to that much). A stream that fails
    // part way counts as far as it went: the decoder stops there too.
    // Nothing when it was not inflated. Animation frames are judged by
    // their bytes in the file alone: the decoder skips them uninflated.
    std::optional<qint64> inflatedBytes;

    // The most pixel data the declared picture can need: its filtered rows
    // in stored (uncompressed) deflate blocks with the zlib header and
    // check, half as much again for encoders whose fixed codes outgrow the
    // bytes they code, a flush marker a row, and a kibibyte. Nothing when
    // the header declares no countable picture.
    std::optional<qint64> pixelDataBound() const;

    // A decoder may be given the file: its header is valid, no chunk is cut
    // short, its text, profile and pixel data stay inside their bounds, and
    // the pixel data, when inflated, inflates no further than the rows and
    // the slack. A caller judging several pictures together compares the
    // sum of their text with kMaxTextBytes itself.
    bool withinBounds() const;

    // Nothing when the bytes do not start with the PNG signature. Chunks are
    // read up to the end chunk, or up to one the file cuts short. The pixel
    // data is inflated only when the header declares at most
    // `inflatedPixels` pixels: a caller gives the most it decodes (none for
    // a picture it will not decode), so the survey never inflates more than
    // the decoder would for a picture the caller goes on to refuse by its
    // size. `textBudget` is the text this picture may still hold (a caller
    // judging several pictures together gives what the others left):
    // inflating text stops once the count passes it.
    static std::optional<PngSurvey> of(QByteArrayView bytes, qint64 inflatedPixels,
                                       qint64 textBudget = kMaxTextBytes);
};

} // namespace orvel
