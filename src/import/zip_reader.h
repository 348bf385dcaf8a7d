#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// Reads members out of a zip archive held whole in memory: the central
// directory, stored and deflated members, names in UTF-8, Shift_JIS or
// Latin-1. No ZIP64, no encryption, no other methods. Every read is bounds
// checked first, so no archive can make it read outside its bytes, and no
// member is ever unpacked to more than kMaxMemberSize.
class ZipReader {
public:
    struct Entry {
        QString name; // decoded and normalised path inside the archive
        int64_t method = 0;
        int64_t compSize = 0;
        int64_t uncompSize = 0;
        int64_t localOffset = 0;
        uint32_t crc32 = 0;
    };

    // Declared sizes above this are never unpacked (64 MiB).
    static constexpr int64_t kMaxMemberSize = 67'108'864;

    ZipReader() = delete;

    // The members in central-directory order; nothing when no end record is
    // found. A directory that breaks off gives the members before the break.
    static std::optional<QList<Entry>> entries(QByteArrayView archive);

    // The member's bytes when their length and CRC-32 match the directory.
    static std::optional<QByteArray> data(const Entry &entry, QByteArrayView archive);

    // How many bytes the member unpacks to, never more than `limit`.
    static std::optional<int64_t> inflatedSize(const Entry &entry, QByteArrayView archive,
                                               int64_t limit);

    // The first member whose UTF-8 name normalises to `name`, with the same
    // length and CRC-32 checks as data(): a cut or damaged member gives
    // nothing, never the part of it that could be unpacked.
    static std::optional<QByteArray> dataNamed(const QString &name, QByteArrayView archive);

    // Backslashes become slashes; leading "./" and "/" are dropped.
    static QString normalizedName(QString name);

    static uint32_t crc32(QByteArrayView bytes);

    // Raw DEFLATE into at most `capacity` bytes. Capacity below 1 gives empty
    // bytes; empty input, a broken stream or no output gives nothing.
    static std::optional<QByteArray> inflate(QByteArrayView compressed, int64_t capacity);

private:
    struct EndRecord {
        int64_t entryTotal = 0;
        int64_t directoryOffset = 0;
    };
    static std::optional<EndRecord> findEndRecord(QByteArrayView archive);
    static std::optional<int64_t> memberStart(const Entry &entry, QByteArrayView archive);
    static std::optional<QByteArray> rawData(const Entry &entry, QByteArrayView archive);
};

} // namespace orvel
