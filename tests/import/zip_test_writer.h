#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>

namespace orvel::testing {

// Builds small zip archives in memory, including deliberately broken ones.
struct ZipTestMember {
    QByteArray name; // raw name bytes, as the directory stores them
    QByteArray data; // uncompressed contents
    bool deflate = true;
    uint16_t method = 0xFFFF;               // overrides the method field when set
    std::optional<uint32_t> crc = std::nullopt;          // overrides the listed CRC-32
    std::optional<uint32_t> listedSize = std::nullopt;    // overrides the listed uncompressed size
};

struct ZipTestArchive {
    QList<ZipTestMember> members;
    QByteArray comment;       // after the end record; may exceed 65,535 bytes
    int cutDirectoryAfter = -1; // keep only this many central headers' bytes
};

QByteArray buildZip(const ZipTestArchive &archive);
QByteArray rawDeflate(const QByteArray &data, int level = 9);

} // namespace orvel::testing
