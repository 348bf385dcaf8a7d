/*
 * Builds a zip archive in memory in one pass over the members. Each member's local header, name
 * and bytes go straight to the output, while its directory entry collects in a second buffer that
 * follows the last member and is closed by the end record. Both headers take their shared fields
 * from one helper, so their sizes and checksum agree.
 */
#include "member_zip.h"

#include "import/zip_reader.h"

#include <QtEndian>

namespace orvel::fuzz {

namespace {

void put16(QByteArray &out, uint32_t value)
{
    const quint16 little = qToLittleEndian(quint16(value));
    out.append(reinterpret_cast<const char *>(&little), 2);
}

void put32(QByteArray &out, uint32_t value)
{
    const quint32 little = qToLittleEndian(quint32(value));
    out.append(reinterpret_cast<const char *>(&little), 4);
}

// What the local header and the directory entry share: version needed,
// flags, method (stored), time and date, CRC-32, both sizes, name length.
void putCommonFields(QByteArray &out, const ArchiveMember &member, uint32_t crc)
{
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    // One 32-bit zero fills two 16-bit fields, time and date.
    put32(out, 0);
    put32(out, crc);
    put32(out, uint32_t(member.bytes.size()));
    put32(out, uint32_t(member.bytes.size()));
    put16(out, uint32_t(member.name.size()));
}

} // namespace

QByteArray storedZip(const QList<ArchiveMember> &members)
{
    QByteArray out;
    QByteArray directory;
    for (const ArchiveMember &member : members) {
        const uint32_t crc = ZipReader::crc32(member.bytes);
        // Taken before the header is appended, as the directory must point at its first byte: 0
        // for the first member, then 30 + 9 + 10 = 49 after a 9-byte name and 10 bytes of content.
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        putCommonFields(out, member, crc);
        put16(out, 0); // extra field length
        out.append(member.name);
        out.append(member.bytes);

        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        putCommonFields(directory, member, crc);
        put16(directory, 0); // extra field length
        put16(directory, 0); // comment length
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(member.name);
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk, then entries in all: equal in a single-part archive.
    put16(out, uint32_t(members.size()));
    put16(out, uint32_t(members.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0); // comment length
    return out;
}

QByteArray archiveOrMember(const uint8_t *data, size_t size, const QByteArray &memberName,
                           const QList<ArchiveMember> &companions)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // An empty zip starts with its end record instead, so it is packed as a member.
    if (input.startsWith(QByteArrayView("PK\x03\x04", 4)))
        return input;
    QList<ArchiveMember> members = companions;
    members.append({memberName, input});
    return storedZip(members);
}

} // namespace orvel::fuzz
