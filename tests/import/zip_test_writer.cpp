/*
 * Writes zip archives byte by byte, so that tests can make the headers disagree with the contents.
 * buildZip appends a local header and the stored bytes for each member, collects the central
 * headers in a second buffer, and then adds that directory, the end record and the comment. The
 * overrides in ZipTestMember change what the headers claim, not the bytes that are stored.
 */
#include "import/zip_test_writer.h"

#include <zlib.h>

namespace orvel::testing {

namespace {

// Low byte first, as zip requires. Higher bits are dropped, so 65,536 would be written as 0.
void put16(QByteArray &out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

QByteArray rawDeflate(const QByteArray &data, int level)
{
    z_stream s{};
    // Negative window bits give a raw deflate stream without the zlib header and trailer, which is
    // the form zip members use.
    deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // complete.
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.truncate(int(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray buildZip(const ZipTestArchive &archive)
{
    QByteArray out;
    QByteArray directory;
    int headers = 0;
    for (const ZipTestMember &m : archive.members) {
        const QByteArray stored =
            m.deflate ? rawDeflate(m.data, m.data.size() > (1 << 20) ? 1 : 9) : m.data;
        const uint16_t method = m.method != 0xFFFF ? m.method : (m.deflate ? 8 : 0);
        const uint32_t crc = m.crc.value_or(uint32_t(::crc32(
            0, reinterpret_cast<const Bytef *>(m.data.constData()), uInt(m.data.size()))));
        const uint32_t size = m.listedSize.value_or(uint32_t(m.data.size()));
        // Taken before the local header is written, because the central header has to point at
        // that header's first byte.
        const uint32_t offset = uint32_t(out.size());

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put32(out, 0); // time and date
        put32(out, crc);
        put32(out, uint32_t(stored.size()));
        put32(out, size);
        put16(out, uint32_t(m.name.size()));
        put16(out, 0);
        out.append(m.name);
        out.append(stored);

        QByteArray header;
        put32(header, 0x02014b50);
        put16(header, 20);
        put16(header, 20);
        put16(header, 0);
        put16(header, method);
        put32(header, 0);
        put32(header, crc);
        put32(header, uint32_t(stored.size()));
        put32(header, size);
        put16(header, uint32_t(m.name.size()));
        put16(header, 0);
        put16(header, 0);
        put16(header, 0);
        put16(header, 0);
        put32(header, 0);
        put32(header, offset);
        header.append(m.name);
        // With two members and a cut after 1, the first header is kept whole and the second ends
        // after 20 of its 46 fixed bytes, right behind the CRC. Further headers are left out.
        if (archive.cutDirectoryAfter < 0 || headers < archive.cutDirectoryAfter)
            directory.append(header);
        else if (headers == archive.cutDirectoryAfter)
            directory.append(header.left(20)); // a header broken off mid-way
        ++headers;
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The counts cover all members even when the directory was cut, while the size written below
    // is that of the bytes really present.
    put16(out, uint32_t(archive.members.size()));
    put16(out, uint32_t(archive.members.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    // Without the clamp, a comment of 65,536 bytes would be listed with length 0. The comment
    // itself is appended in full.
    put16(out, uint32_t(std::min<qsizetype>(archive.comment.size(), 0xFFFF)));
    out.append(archive.comment);
    return out;
}

} // namespace orvel::testing
