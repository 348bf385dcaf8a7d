#include "editor/pictures/png_survey.h"

#include "base/checked_arithmetic.h"
#include "editor/pictures/four_letter_code.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>

namespace orvel {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kPngSignatureSize = 8;
constexpr qint64 kLargestPngDimension = 0x7FFFFFFF;

// The samples a pixel holds for a colour type, 0 for an unknown one.
int channelsOf(int colourType)
{
    switch (colourType) {
    case 0: // grey
    case 3: // palette index
        return 1;
    case 4: // grey and alpha
        return 2;
    case 2: // RGB
        return 3;
    case 6: // RGBA
        return 4;
    default:
        return 0;
    }
}

bool depthFits(int colourType, int bitDepth)
{
    switch (colourType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

struct Pass {
    qint64 columns;
    qint64 rows;
};

// The sub-pictures Adam7 interlacing stores, in order: each takes every
// step-th pixel from its start, across and down.
std::array<Pass, 7> adam7Passes(qint64 width, qint64 height)
{
    struct Grid {
        qint64 xStart, yStart, xStep, yStep;
    };
    static constexpr Grid kGrids[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    auto taken = [](qint64 size, qint64 start, qint64 step) {
        return size > start ? (size - start + step - 1) / step : 0;
    };
    std::array<Pass, 7> passes{};
    for (int i = 0; i < 7; ++i) {
        const Grid &g = kGrids[i];
        passes[size_t(i)] = {taken(width, g.xStart, g.xStep), taken(height, g.yStart, g.yStep)};
    }
    return passes;
}

// Rows of `columns` pixels: a filter byte each, then the pixels packed.
std::optional<qint64> rowsBytes(qint64 columns, qint64 rows, qint64 bitsPerPixel)
{
    if (columns == 0 || rows == 0)
        return qint64(0);
    const std::optional<int64_t> bits = checkedMul(columns, bitsPerPixel);
    if (!bits)
        return std::nullopt;
    const std::optional<int64_t> row = checkedAdd(1, (*bits + 7) / 8);
    if (!row)
        return std::nullopt;
    return checkedMul(*row, rows);
}

std::optional<qint64> filteredBytesOf(const PngSurvey &survey)
{
    const qint64 bitsPerPixel = qint64(channelsOf(survey.colourType)) * survey.bitDepth;
    if (!survey.interlaced)
        return rowsBytes(survey.width, survey.height, bitsPerPixel);
    qint64 total = 0;
    for (const Pass &pass : adam7Passes(survey.width, survey.height)) {
        const std::optional<qint64> bytes = rowsBytes(pass.columns, pass.rows, bitsPerPixel);
        const std::optional<int64_t> sum = bytes ? checkedAdd(total, *bytes) : std::nullopt;
        if (!sum)
            return std::nullopt;
        total = *sum;
    }
    return total;
}

qint64 rowsOf(const PngSurvey &survey)
{
    if (!survey.interlaced)
        return survey.height;
    qint64 rows = 0;
    for (const Pass &pass : adam7Passes(survey.width, survey.height))
        rows += pass.columns > 0 ? pass.rows : 0;
    return rows;
}

void readHeader(PngSurvey &survey, const uchar *data, qsizetype length)
{
    if (length != 13)
        return;
    survey.width = qFromBigEndian<quint32>(data);
    survey.height = qFromBigEndian<quint32>(data + 4);
    survey.bitDepth = data[8];
    survey.colourType = data[9];
    const int compression = data[10];
    const int filter = data[11];
    const int interlace = data[12];
    survey.interlaced = interlace == 1;
    survey.validHeader = survey.width >= 1 && survey.width <= kLargestPngDimension &&
                         survey.height >= 1 && survey.height <= kLargestPngDimension &&
                         depthFits(survey.colourType, survey.bitDepth) && compression == 0 &&
                         filter == 0 && (interlace == 0 || interlace == 1);
    if (survey.validHeader)
        survey.filteredBytes = filteredBytesOf(survey);
}

// The most the pixel data may inflate to: the filtered rows and the slack.
qint64 inflatedLimit(qint64 filteredBytes)
{
    return checkedAdd(filteredBytes, PngSurvey::kInflatedSlackBytes).value_or(kInt64Max);
}

// A zlib stream, inflated piece by piece in file order into a scratch buffer
// that is thrown away: only what it inflates to is counted. Inflating stops
// once the count passes the limit, at the stream's end, or at a fault (a
// decoder fails fast on a broken stream by itself).
class Inflater {
  public:
    explicit Inflater(qint64 limit) : m_limit(limit)
    {
        m_running = inflateInit(&m_stream) == Z_OK;
        m_initialised = m_running;
    }
    ~Inflater()
    {
        if (m_initialised)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    void feed(const uchar *data, qsizetype length)
    {
        if (!m_running || length == 0)
            return;
        std::array<Bytef, 16 * 1024> scratch;
        // zlib reads but never writes its input.
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = uInt(length);
        for (;;) {
            m_stream.next_out = scratch.data();
            m_stream.avail_out = uInt(scratch.size());
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            m_inflated += qint64(scratch.size() - m_stream.avail_out);
            if (m_inflated > m_limit || (status != Z_OK && status != Z_BUF_ERROR)) {
                m_running = false;
                return;
            }
            // This piece is used up (zlib says Z_BUF_ERROR when it cannot
            // move on with room to write): the stream goes on in the next.
            // A full buffer may hold back more of what this piece gives.
            if (status == Z_BUF_ERROR || (m_stream.avail_in == 0 && m_stream.avail_out > 0))
                return;
        }
    }

    qint64 inflated() const { return m_inflated; }

  private:
    z_stream m_stream{};
    qint64 m_limit;
    qint64 m_inflated = 0;
    bool m_initialised = false;
    bool m_running = false;
};

bool isTextChunk(quint32 type)
{
    return type == fourLetterCode("tEXt") || type == fourLetterCode("zTXt") ||
           type == fourLetterCode("iTXt");
}

// Where a text chunk's compressed text starts: in a zTXt chunk after the
// keyword, its terminating zero and the method; in an iTXt chunk marked
// compressed after the keyword, the flag, the method, the language and the
// translated keyword, each text ending in a zero. Nothing for text stored as
// it is, a method deflate is not, or a chunk too short for its fields: a
// decoder inflates none of those.
std::optional<qsizetype> compressedTextStart(quint32 type, const uchar *data, qsizetype length)
{
    const uchar *end = data + length;
    auto afterZero = [end](const uchar *from) -> const uchar * {
        const uchar *zero = std::find(from, end, uchar(0));
        return zero == end ? nullptr : zero + 1;
    };
    const uchar *at = afterZero(data);
    if (type == fourLetterCode("zTXt")) {
        if (!at || at == end || *at != 0)
            return std::nullopt;
        return at + 1 - data;
    }
    if (type != fourLetterCode("iTXt") || !at || end - at < 2 || at[0] == 0 || at[1] != 0)
        return std::nullopt;
    const uchar *language = afterZero(at + 2);
    const uchar *text = language ? afterZero(language) : nullptr;
    if (!text)
        return std::nullopt;
    return text - data;
}

// The text one chunk holds (see PngSurvey::textBytes), inflated no further
// than `room`, the text the picture may still hold; with no room left it
// counts by its bytes in the file, which are then more than the room.
qint64 textBytesOf(quint32 type, const uchar *data, qsizetype length, qint64 room)
{
    const std::optional<qsizetype> start = compressedTextStart(type, data, length);
    if (!start || room < *start)
        return length;
    Inflater inflater(room - *start);
    inflater.feed(data + *start, length - *start);
    return std::max<qint64>(length, *start + inflater.inflated());
}

} // namespace

std::optional<qint64> PngSurvey::pixelDataBound() const
{
    if (!validHeader || !filteredBytes)
        return std::nullopt;
    const qint64 raw = *filteredBytes;
    // A stored block holds at most 65,535 bytes behind a 5-byte head; the
    // zlib stream adds 2 bytes of head and 4 of check.
    const qint64 storedBlocks = std::max<qint64>(1, (raw + 65534) / 65535);
    qint64 bound = raw;
    for (const qint64 more :
         {5 * storedBlocks, qint64(6), raw / 2, 8 * rowsOf(*this), qint64(1024)}) {
        const std::optional<int64_t> sum = checkedAdd(bound, more);
        if (!sum)
            return std::nullopt;
        bound = *sum;
    }
    return bound;
}

bool PngSurvey::withinBounds() const
{
    const std::optional<qint64> bound = pixelDataBound();
    if (!bound || cutShort || pixelDataBytes > *bound || textBytes > kMaxTextBytes ||
        profileBytes > kMaxProfileBytes)
        return false;
    return !inflatedBytes || *inflatedBytes <= inflatedLimit(*filteredBytes);
}

std::optional<PngSurvey> PngSurvey::of(QByteArrayView bytes, qint64 inflatedPixels,
                                       qint64 textBudget)
{
    if (!bytes.startsWith(QByteArrayView(kPngSignature, kPngSignatureSize)))
        return std::nullopt;

    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    const qint64 budget = std::clamp<qint64>(textBudget, 0, kInt64Max - 1);
    PngSurvey survey;
    qint64 idatBytes = 0;
    qint64 frameBytes = 0;
    qint64 largestFrameBytes = 0;
    bool first = true;
    // Made once the header shows a picture the caller decodes.
    std::optional<Inflater> inflater;
    // Each chunk: its data's length, its type, the data, a CRC.
    for (qsizetype at = kPngSignatureSize; at + 8 <= size;) {
        const quint32 declared = qFromBigEndian<quint32>(data + at);
        const quint32 type = qFromBigEndian<quint32>(data + at + 4);
        if (type == fourLetterCode("IEND"))
            break;
        if (qint64(declared) > size - at - 8) {
            survey.cutShort = true;
            break;
        }
        const uchar *chunk = data + at + 8;
        const auto length = qsizetype(declared);
        if (first) {
            first = false;
            if (type != fourLetterCode("IHDR"))
                break;
            readHeader(survey, chunk, length);
            if (survey.filteredBytes && qint64(survey.width) * survey.height <= inflatedPixels)
                inflater.emplace(inflatedLimit(*survey.filteredBytes));
        } else if (type == fourLetterCode("IDAT")) {
            idatBytes += length;
            if (inflater)
                inflater->feed(chunk, length);
        } else if (type == fourLetterCode("fcTL")) {
            frameBytes = 0;
        } else if (type == fourLetterCode("fdAT")) {
            // Each holds a 4-byte sequence number before its pixel data.
            frameBytes += std::max<qsizetype>(0, length - 4);
            largestFrameBytes = std::max(largestFrameBytes, frameBytes);
        } else if (isTextChunk(type)) {
            const qint64 text = textBytesOf(type, chunk, length, budget - survey.textBytes);
            survey.textBytes = std::min<qint64>(
                budget + 1, checkedAdd(survey.textBytes, text).value_or(kInt64Max));
        } else if (type == fourLetterCode("iCCP")) {
            survey.profileBytes += length;
        }
        at += 8 + length + 4;
    }
    survey.pixelDataBytes = std::max(idatBytes, largestFrameBytes);
    if (inflater)
        survey.inflatedBytes = inflater->inflated();
    return survey;
}

} // namespace orvel
