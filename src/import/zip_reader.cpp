/*
 * Finds the members of a zip archive and unpacks them with zlib. The path starts at the end record
 * near the archive's tail, which gives the entry count and the directory offset, then steps from
 * one central header to the next. A header yields an Entry, and memberStart uses its local offset
 * to find the packed bytes. data() checks length and CRC-32 after unpacking, while inflatedSize()
 * only measures. Apart from the CRC table there is no shared state, so an Entry must be used with
 * the archive it came from.
 */
#include "import/zip_reader.h"

#include "import/legacy_encoding.h"

#include <array>
#include <zlib.h>

namespace orvel {

namespace {

constexpr int64_t kEndRecordSize = 22;
constexpr int64_t kLongestComment = 65'535;
constexpr int64_t kCentralHeaderSize = 46;
constexpr int64_t kLocalHeaderSize = 30;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;

// Callers check that the bytes exist before reading them.
uint32_t readUInt32LE(QByteArrayView bytes, int64_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
    // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as a
    // signed int, would not fit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readUInt16LE(QByteArrayView bytes, int64_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
    return uint16_t(p[0] | p[1] << 8);
}

// The reflected CRC-32 table, built once on first use. Entry 128, for example, shifts down to 1 in
// seven steps, and the eighth turns it into 0xEDB88320.
const std::array<uint32_t, 256> &crcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            t[n] = c;
        }
        return t;
    }();
    return table;
}

QString decodeMemberName(QByteArrayView bytes)
{
    // The order matters: Latin-1 gives nearly any byte a meaning, so it comes last, after the two
    // encodings whose multi-byte rules can refuse a name.
    if (auto utf8 = decodeUtf8Strictly(bytes))
        return *utf8;
    if (auto sjis = decodeStrictly(bytes, LegacyEncoding::Cp932))
        return *sjis;
    return decodeStrictly(bytes, LegacyEncoding::Latin1).value_or(QString());
}

// nameBytes is a view into the archive and must not outlive it. entry.name stays empty here;
// entries() fills it in.
struct CentralHeader {
    ZipReader::Entry entry;
    QByteArrayView nameBytes;
    int64_t next = 0;
};

// The header at `offset`, or nothing when it is cut short or not a header.
std::optional<CentralHeader> readCentralHeader(QByteArrayView archive, int64_t offset)
{
    if (offset < 0 || archive.size() - offset < kCentralHeaderSize)
        return std::nullopt;
    if (readUInt32LE(archive, offset) != kCentralSignature)
        return std::nullopt;
    const int64_t nameLength = readUInt16LE(archive, offset + 28);
    const int64_t extraLength = readUInt16LE(archive, offset + 30);
    const int64_t commentLength = readUInt16LE(archive, offset + 32);
    if (archive.size() - offset - kCentralHeaderSize < nameLength)
        return std::nullopt;
    CentralHeader header;
    header.entry.method = readUInt16LE(archive, offset + 10);
    header.entry.crc32 = readUInt32LE(archive, offset + 16);
    header.entry.compSize = readUInt32LE(archive, offset + 20);
    header.entry.uncompSize = readUInt32LE(archive, offset + 24);
    header.entry.localOffset = readUInt32LE(archive, offset + 42);
    header.nameBytes = archive.sliced(offset + kCentralHeaderSize, nameLength);
    // Extra field and comment are not checked against the archive's end. If they run past it, the
    // next call finds too few bytes left and refuses. A header at 100 with an 8-byte name and
    // nothing else gives 154.
    header.next = offset + kCentralHeaderSize + nameLength + extraLength + commentLength;
    return header;
}

} // namespace

std::optional<ZipReader::EndRecord> ZipReader::findEndRecord(QByteArrayView archive)
{
    const int64_t length = archive.size();
    if (length <= kEndRecordSize)
        return std::nullopt;
    const int64_t lowest = std::max<int64_t>(0, length - kEndRecordSize - kLongestComment - 1);
    // Searches backwards because a comment of variable length may follow the record. In a 100-byte
    // archive the first place tried is 78.
    for (int64_t at = length - kEndRecordSize; at >= lowest; --at) {
        if (archive[at] == 0x50 && archive[at + 1] == 0x4B && archive[at + 2] == 0x05 &&
            archive[at + 3] == 0x06) {
            return EndRecord{readUInt16LE(archive, at + 10), readUInt32LE(archive, at + 16)};
        }
    }
    return std::nullopt;
}

std::optional<QList<ZipReader::Entry>> ZipReader::entries(QByteArrayView archive)
{
    const auto end = findEndRecord(archive);
    if (!end)
        return std::nullopt;
    QList<Entry> list;
    int64_t offset = end->directoryOffset;
    // The declared count is only an upper limit, as the walk also ends at the first unreadable
    // header. A count of zero gives an empty list, not nothing.
    for (int64_t i = 0; i < end->entryTotal; ++i) {
        auto header = readCentralHeader(archive, offset);
        if (!header)
            break;
        header->entry.name = normalizedName(decodeMemberName(header->nameBytes));
        list.append(header->entry);
        offset = header->next;
    }
    return list;
}

QString ZipReader::normalizedName(QString name)
{
    // Slashes are unified first so that ".\" is also recognised as a leading "./": ".\a\b" becomes
    // "a/b". Working on decoded text keeps a Shift_JIS character whose second byte is 0x5C whole.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

uint32_t ZipReader::crc32(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const auto &table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (char byte : bytes)
        c = table[(c ^ uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::optional<QByteArray> ZipReader::inflate(QByteArrayView compressed, int64_t capacity)
{
    // Tested before the empty input, so a deflated member declared as zero bytes long gives empty
    // bytes rather than a failure.
    if (capacity < 1)
        return QByteArray();
    if (compressed.isEmpty())
        return std::nullopt;
    QByteArray out(capacity, Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits tell zlib to expect raw DEFLATE, since zip members carry no zlib header
    // or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    // zlib counts in uInt; members are bounded far below 4 GiB by the callers,
    // but feed the input in slices anyway so no size is truncated.
    const auto *input = reinterpret_cast<const Bytef *>(compressed.data());
    int64_t inputLeft = compressed.size();
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    int64_t outputLeft = capacity;
    int status = Z_OK;
    while (status == Z_OK && outputLeft > 0) {
        if (stream.avail_in == 0) {
            if (inputLeft == 0)
                break;
            const auto slice = uInt(std::min<int64_t>(inputLeft, 1 << 30));
            stream.next_in = const_cast<Bytef *>(input);
            stream.avail_in = slice;
            input += slice;
            inputLeft -= slice;
        }
        const auto room = uInt(std::min<int64_t>(outputLeft, 1 << 30));
        stream.avail_out = room;
        status = ::inflate(&stream, Z_NO_FLUSH);
        // With room for 100 bytes and 40 still unused after the call, 60 were written and
        // outputLeft drops to 40.
        outputLeft -= room - stream.avail_out;
    }
    inflateEnd(&stream);
    // A broken stream counts as no output, even when some bytes came out first.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
        return std::nullopt;
    const int64_t written = capacity - outputLeft;
    if (written == 0)
        return std::nullopt;
    out.truncate(written);
    return out;
}

std::optional<int64_t> ZipReader::memberStart(const Entry &entry, QByteArrayView archive)
{
    const int64_t at = entry.localOffset;
    if (at < 0 || archive.size() - at < kLocalHeaderSize)
        return std::nullopt;
    if (readUInt32LE(archive, at) != kLocalSignature)
        return std::nullopt;
    // The name and extra lengths come from the local header, as its extra field may differ from
    // the central one. A header at 0 with an 8-byte name and 28 extra bytes puts the data at 66.
    const int64_t start =
        at + kLocalHeaderSize + readUInt16LE(archive, at + 26) + readUInt16LE(archive, at + 28);
    if (entry.compSize < 0 || start > archive.size() || archive.size() - start < entry.compSize)
        return std::nullopt;
    return start;
}

std::optional<QByteArray> ZipReader::rawData(const Entry &entry, QByteArrayView archive)
{
    const auto start = memberStart(entry, archive);
    // The size limit must be checked before inflate(), which allocates the whole declared size at
    // once.
    if (!start || entry.uncompSize < 0 || entry.uncompSize > kMaxMemberSize)
        return std::nullopt;
    const QByteArrayView compressed = archive.sliced(*start, entry.compSize);
    if (entry.method == 8)
        return inflate(compressed, entry.uncompSize);
    if (entry.method == 0)
        return compressed.toByteArray();
    return std::nullopt;
}

std::optional<QByteArray> ZipReader::data(const Entry &entry, QByteArrayView archive)
{
    auto bytes = rawData(entry, archive);
    // The length is compared first, being cheap. A stream longer than declared was cut at
    // uncompSize, so only the CRC can reveal it.
    if (!bytes || bytes->size() != entry.uncompSize || crc32(*bytes) != entry.crc32)
        return std::nullopt;
    return bytes;
}

std::optional<int64_t> ZipReader::inflatedSize(const Entry &entry, QByteArrayView archive,
                                               int64_t limit)
{
    const auto start = memberStart(entry, archive);
    if (!start)
        return std::nullopt;
    if (entry.method == 0)
        return std::min(limit, entry.compSize);
    if (entry.method != 8)
        return std::nullopt;
    // The declared uncompSize is not consulted; the stream is really unpacked. A result equal to
    // limit therefore means at least that many bytes.
    const auto bytes = inflate(archive.sliced(*start, entry.compSize), limit);
    if (!bytes)
        return std::nullopt;
    return bytes->size();
}

std::optional<QByteArray> ZipReader::dataNamed(const QString &name, QByteArrayView archive)
{
    const QString wanted = normalizedName(name);
    const auto end = findEndRecord(archive);
    if (!end || end->entryTotal == 0)
        return std::nullopt;
    int64_t offset = end->directoryOffset;
    for (int64_t i = 0; i < end->entryTotal; ++i) {
        const auto header = readCentralHeader(archive, offset);
        if (!header)
            return std::nullopt;
        const QString memberName =
            normalizedName(decodeUtf8Strictly(header->nameBytes).value_or(QString()));
        // The first match decides: if its checks fail, later members of the same name are not
        // tried.
        if (memberName == wanted)
            return data(header->entry, archive);
        offset = header->next;
    }
    return std::nullopt;
}

} // namespace orvel
