#include "editor/pictures/icns_survey.h"

#include "editor/pictures/four_letter_code.h"

#include <QtEndian>

#include <cmath>

namespace orvel {

namespace {

constexpr qint64 kIcnsHeadSize = 8;

struct IcnsBlock {
    quint32 type;
    // Its data, after the head.
    qint64 offset;
    qint64 length;
};

// The size each known type holds, raw or compressed.
struct IcnsTypeSize {
    quint32 type;
    int width;
    int height;
};

constexpr IcnsTypeSize kIcnsTypeSizes[] = {
    {fourLetterCode("ICON"), 32, 32},   {fourLetterCode("ICN#"), 32, 32},
    {fourLetterCode("icm#"), 16, 12},   {fourLetterCode("icm4"), 16, 12},
    {fourLetterCode("icm8"), 16, 12},   {fourLetterCode("ics#"), 16, 16},
    {fourLetterCode("ics4"), 16, 16},   {fourLetterCode("ics8"), 16, 16},
    {fourLetterCode("is32"), 16, 16},   {fourLetterCode("s8mk"), 16, 16},
    {fourLetterCode("icl4"), 32, 32},   {fourLetterCode("icl8"), 32, 32},
    {fourLetterCode("il32"), 32, 32},   {fourLetterCode("l8mk"), 32, 32},
    {fourLetterCode("ich#"), 48, 48},   {fourLetterCode("ich4"), 48, 48},
    {fourLetterCode("ich8"), 48, 48},   {fourLetterCode("ih32"), 48, 48},
    {fourLetterCode("h8mk"), 48, 48},   {fourLetterCode("it32"), 128, 128},
    {fourLetterCode("t8mk"), 128, 128}, {fourLetterCode("icp4"), 16, 16},
    {fourLetterCode("icp5"), 32, 32},   {fourLetterCode("icp6"), 64, 64},
    {fourLetterCode("ic07"), 128, 128}, {fourLetterCode("ic08"), 256, 256},
    {fourLetterCode("ic09"), 512, 512}, {fourLetterCode("ic10"), 1024, 1024},
    {fourLetterCode("ic11"), 32, 32},   {fourLetterCode("ic12"), 64, 64},
    {fourLetterCode("ic13"), 256, 256}, {fourLetterCode("ic14"), 512, 512},
    {fourLetterCode("ic04"), 16, 16},   {fourLetterCode("ic05"), 32, 32},
    {fourLetterCode("icsb"), 18, 18},   {fourLetterCode("icsB"), 36, 36},
    {fourLetterCode("sb24"), 24, 24},   {fourLetterCode("SB24"), 48, 48},
};

void setTypeSize(IcnsSurvey::Entry &entry)
{
    for (const IcnsTypeSize &known : kIcnsTypeSizes) {
        if (known.type == entry.type) {
            entry.typeWidth = known.width;
            entry.typeHeight = known.height;
            return;
        }
    }
    entry.typeWidth = IcnsSurvey::kLargestSide;
    entry.typeHeight = IcnsSurvey::kLargestSide;
}

bool isTypeLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '|';
}

// How many of the characters from `from` on, up to `most`, pass `test`.
template <typename Test> int runOf(const char *type, int from, int most, Test test)
{
    int run = 0;
    while (run < most && from + run < 4 && test(type[from + run]))
        ++run;
    return run;
}

struct IcnsTypeParts {
    char group = 0;
    int depth = 0;
    bool mask = false;
};

// A type's parts as the reader reads them: up to four letters of no
// meaning, the letter naming its group (its size), up to two digits of
// depth, then up to two of '#', 'm' and 'k' marking a mask; the letters are
// taken greedily. The reader's pattern ends at the end or before a last
// line feed. Nothing when the type has not that form.
std::optional<IcnsTypeParts> splitType(quint32 type)
{
    const char name[4] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isMark = [](char c) { return c == '#' || c == 'm' || c == 'k'; };
    for (int junk = runOf(name, 0, 4, isTypeLetter); junk >= 0; --junk) {
        if (junk >= 4 || !isTypeLetter(name[junk]))
            continue;
        const int digits = runOf(name, junk + 1, 2, isDigit);
        const int marks = runOf(name, junk + 1 + digits, 2, isMark);
        const int matched = junk + 1 + digits + marks;
        if (matched != 4 && !(matched == 3 && name[3] == '\n'))
            continue;
        IcnsTypeParts parts;
        parts.group = name[junk];
        for (int i = 0; i < digits; ++i)
            parts.depth = parts.depth * 10 + (name[junk + 1 + i] - '0');
        parts.mask = marks > 0;
        return parts;
    }
    return std::nullopt;
}

bool squareSideFits(quint32 side, double root)
{
    return side == root && (side % 16 == 0 || (root >= 16 && (side & (side - 1)) == 0));
}

// Raw pixels: the reader takes the size from the data's length and the
// depth, as one square picture, a picture and its mask, a 16 x 12 one of
// the mini group, or run-length coded colour of its group's size. False
// when it takes nothing from the block.
bool readRawShape(IcnsSurvey::Entry &entry, const IcnsTypeParts &parts)
{
    if (parts.depth > 32)
        return false;
    const int depth = parts.depth == 0 ? 1 : parts.depth;
    const auto length = quint32(entry.length);
    const double bytesPerPixel = double(depth) / 8;
    const double single = std::sqrt(length / bytesPerPixel);
    const double doubled = std::sqrt((length / bytesPerPixel) / 2);
    const auto singleSide = quint32(qRound(single));
    const auto doubledSide = quint32(qRound(doubled));
    qint64 side = 0;
    if (squareSideFits(singleSide, single)) {
        entry.picture = !parts.mask;
        side = singleSide;
    } else if (squareSideFits(doubledSide, doubled)) {
        entry.picture = true;
        side = doubledSide;
    } else if (parts.group == 'm') {
        entry.picture = true;
        entry.width = 16;
        entry.height = 12;
        return true;
    } else if (depth == 32) {
        entry.picture = !parts.mask;
        side = parts.group == 's'   ? 16
               : parts.group == 'l' ? 32
               : parts.group == 'h' ? 48
               : parts.group == 't' ? 128
                                    : 0;
    }
    // The reader's own check: it takes no side of 0 or past 4,096.
    if (side == 0 || side > 4096)
        return false;
    entry.width = side;
    entry.height = side;
    return true;
}

// The entry the reader makes of a block, or nothing. It tells a PNG or
// JPEG 2000 by the first 12 bytes, read past the block when it is shorter.
std::optional<IcnsSurvey::Entry> readEntry(QByteArrayView bytes, const IcnsBlock &block)
{
    const std::optional<IcnsTypeParts> parts = splitType(block.type);
    if (!parts)
        return std::nullopt;
    IcnsSurvey::Entry entry;
    entry.type = block.type;
    entry.offset = block.offset;
    entry.length = block.length;
    setTypeSize(entry);
    const QByteArrayView magic =
        bytes.sliced(block.offset).first(std::min<qsizetype>(12, bytes.size() - block.offset));
    if (magic.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n\0\0\0\r", 12))) {
        entry.kind = IcnsSurvey::Entry::Kind::Png;
        entry.picture = true;
    } else if (magic == QByteArrayView("\0\0\0\x0cjP  \r\n\x87\n", 12)) {
        entry.kind = IcnsSurvey::Entry::Kind::Jpeg2000;
        entry.picture = true;
    } else if (!readRawShape(entry, *parts)) {
        return std::nullopt;
    }
    return entry;
}

// The blocks after the file's head, which must fill the file exactly.
std::optional<QList<IcnsBlock>> blocksOf(QByteArrayView bytes, qint64 from, qint64 to)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    QList<IcnsBlock> blocks;
    for (qint64 at = from; at < to;) {
        if (to - at < kIcnsHeadSize)
            return std::nullopt;
        const quint32 type = qFromBigEndian<quint32>(data + at);
        const quint32 length = qFromBigEndian<quint32>(data + at + 4);
        if (type == 0 || length < kIcnsHeadSize || length > to - at)
            return std::nullopt;
        blocks.append({type, at + kIcnsHeadSize, length - kIcnsHeadSize});
        at += length;
    }
    return blocks;
}

// A table of contents lists each block after it by its type and length, in
// order; the reader then takes the blocks as it lists them.
bool listsTheBlocks(QByteArrayView bytes, const QList<IcnsBlock> &blocks)
{
    const IcnsBlock &table = blocks.first();
    if (table.length % kIcnsHeadSize != 0 || table.length / kIcnsHeadSize != blocks.size() - 1)
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        const uchar *row = data + table.offset + (i - 1) * kIcnsHeadSize;
        if (qFromBigEndian<quint32>(row) != blocks[i].type ||
            qFromBigEndian<quint32>(row + 4) != blocks[i].length + kIcnsHeadSize)
            return false;
    }
    return true;
}

bool isVariantContainer(quint32 type)
{
    return type == fourLetterCode("tile") || type == fourLetterCode("over") ||
           type == fourLetterCode("open") || type == fourLetterCode("drop") ||
           type == fourLetterCode("odrp");
}

// Without a table of contents the reader goes block by block, into the
// containers of an icon's variants, past the blocks that describe the file.
std::optional<QList<IcnsBlock>> entryBlocksOf(QByteArrayView bytes, const QList<IcnsBlock> &blocks)
{
    if (!blocks.isEmpty() && blocks.first().type == fourLetterCode("TOC ")) {
        if (!listsTheBlocks(bytes, blocks))
            return std::nullopt;
        return blocks.sliced(1);
    }
    QList<IcnsBlock> entries;
    for (const IcnsBlock &block : blocks) {
        if (block.type == fourLetterCode("TOC ") || block.type == fourLetterCode("icns") ||
            block.type == fourLetterCode("icnV") || block.type == fourLetterCode("clut"))
            continue;
        if (!isVariantContainer(block.type)) {
            entries.append(block);
            continue;
        }
        const std::optional<QList<IcnsBlock>> inner =
            blocksOf(bytes, block.offset, block.offset + block.length);
        if (!inner)
            return std::nullopt;
        entries += *inner;
    }
    return entries;
}

} // namespace

bool IcnsSurvey::Entry::withinBounds() const
{
    if (width > typeWidth || height > typeHeight)
        return false;
    return kind != Kind::Png || !pngSurvey || pngSurvey->withinBounds();
}

bool IcnsSurvey::withinBounds() const
{
    if (!wellFormed || textBytes > PngSurvey::kMaxTextBytes)
        return false;
    for (const Entry &entry : entries) {
        if (!entry.withinBounds())
            return false;
    }
    return true;
}

std::optional<IcnsSurvey> IcnsSurvey::of(QByteArrayView bytes)
{
    if (!bytes.startsWith("icns"))
        return std::nullopt;
    IcnsSurvey survey;
    // The head's length is the file's; the reader goes on past a shorter one
    // and refuses a longer.
    if (bytes.size() < kIcnsHeadSize ||
        qFromBigEndian<quint32>(bytes.data() + 4) != quint64(bytes.size()))
        return survey;
    const std::optional<QList<IcnsBlock>> blocks = blocksOf(bytes, kIcnsHeadSize, bytes.size());
    const std::optional<QList<IcnsBlock>> entryBlocks =
        blocks ? entryBlocksOf(bytes, *blocks) : std::nullopt;
    if (!entryBlocks)
        return survey;
    survey.wellFormed = true;
    for (const IcnsBlock &block : *entryBlocks) {
        if (std::optional<Entry> entry = readEntry(bytes, block))
            survey.entries.append(*entry);
    }
    for (qsizetype i = 0; i < survey.entries.size(); ++i) {
        Entry &entry = survey.entries[i];
        const bool decoded = entry.picture && !survey.decoded;
        if (decoded)
            survey.decoded = i;
        if (entry.kind != Entry::Kind::Png)
            continue;
        // Only the decoded picture's pixel data is inflated: inflating every
        // entry's would cost far more than the reader's one decoding.
        constexpr qint64 kLargestPixels = qint64(kLargestSide) * kLargestSide;
        entry.pngSurvey =
            PngSurvey::of(bytes.sliced(entry.offset, entry.length), decoded ? kLargestPixels : 0,
                          PngSurvey::kMaxTextBytes - survey.textBytes);
        if (entry.pngSurvey) {
            entry.width = entry.pngSurvey->width;
            entry.height = entry.pngSurvey->height;
            survey.textBytes += entry.pngSurvey->textBytes;
        }
    }
    return survey;
}

} // namespace orvel
