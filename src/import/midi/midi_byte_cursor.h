#pragma once

#include <QByteArray>

#include <cstdint>

namespace orvel {

// Reads big-endian numbers, variable-length quantities and runs of bytes
// from one region of a file held in memory. Nothing is read beyond the
// region's end: a read that would cross it fails, and `failure()` tells
// whether the file itself ended there or the region merely did (a chunk
// whose events run over its declared length).
class MIDIByteCursor {
  public:
    enum class Failure {
        none,
        endOfFile, // the region reaches the end of the file, and the file ended
        malformed, // the region ended inside a value, or a quantity was too long
    };

    // The region from `position` up to `end`, cut at the end of the file.
    MIDIByteCursor(const QByteArray &bytes, int64_t position, int64_t end);

    int64_t position() const { return m_position; }
    int64_t end() const { return m_end; }
    bool atEnd() const { return m_position >= m_end; }
    Failure failure() const { return m_failure; }
    bool failed() const { return m_failure != Failure::none; }

    // Each returns false (and records why) when it cannot complete; after a
    // failure every further read fails too.
    bool readByte(uint8_t &value);
    bool peekByte(uint8_t &value) const;
    bool readUInt16(uint32_t &value);
    bool readUInt32(uint32_t &value);
    // At most four bytes of seven bits, high bit meaning "more follows".
    bool readVarLen(int64_t &value);
    bool readBytes(int64_t count, QByteArray &out);
    bool skipBytes(int64_t count);

  private:
    bool require(int64_t count);

    const QByteArray &m_bytes;
    int64_t m_position = 0;
    int64_t m_end = 0;
    bool m_regionEndsFile = false;
    Failure m_failure = Failure::none;
};

} // namespace orvel
