/*
 * Walks one region of a byte array, checking each advance against the region's end. The first
 * failure sticks, so a caller can run several reads and check once. The array is held by reference
 * and must outlive the cursor.
 */
#include "import/midi/midi_byte_cursor.h"

#include <algorithm>

namespace orvel {

MIDIByteCursor::MIDIByteCursor(const QByteArray &bytes, int64_t position, int64_t end)
    : m_bytes(bytes)
{
    const int64_t size = bytes.size();
    m_position = std::clamp<int64_t>(position, 0, size);
    m_end = std::clamp<int64_t>(end, m_position, size);
    // Tested on the uncut end: a chunk declared longer than the file sets this, so running out
    // counts as the file's end.
    m_regionEndsFile = end >= size;
}

bool MIDIByteCursor::require(int64_t count)
{
    if (m_failure != Failure::none)
        return false;
    // Comparing with what is left, instead of adding count to the position, keeps a huge declared
    // length from overflowing.
    if (count >= 0 && count <= m_end - m_position)
        return true;
    m_failure = m_regionEndsFile || count < 0 ? Failure::endOfFile : Failure::malformed;
    return false;
}

bool MIDIByteCursor::readByte(uint8_t &value)
{
    if (!require(1))
        return false;
    value = static_cast<uint8_t>(m_bytes[m_position++]);
    return true;
}

bool MIDIByteCursor::peekByte(uint8_t &value) const
{
    // Running out here records no failure, so a caller can look ahead at the region's end.
    if (m_failure != Failure::none || m_position >= m_end)
        return false;
    value = static_cast<uint8_t>(m_bytes[m_position]);
    return true;
}

bool MIDIByteCursor::readUInt16(uint32_t &value)
{
    if (!require(2))
        return false;
    value = (uint32_t(uint8_t(m_bytes[m_position])) << 8) | uint8_t(m_bytes[m_position + 1]);
    m_position += 2;
    return true;
}

bool MIDIByteCursor::readUInt32(uint32_t &value)
{
    if (!require(4))
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | uint8_t(m_bytes[m_position + i]);
    m_position += 4;
    return true;
}

bool MIDIByteCursor::readVarLen(int64_t &value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t byte = 0;
        if (!readByte(byte))
            return false;
        // 0x81 0x48 gives 1 * 128 + 72 = 200; four bytes reach at most 0x0FFFFFFF.
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    // A fifth byte would be needed: the quantity is corrupt, not the file short.
    m_failure = Failure::malformed;
    return false;
}

bool MIDIByteCursor::readBytes(int64_t count, QByteArray &out)
{
    if (!require(count))
        return false;
    out = m_bytes.mid(m_position, count);
    m_position += count;
    return true;
}

bool MIDIByteCursor::skipBytes(int64_t count)
{
    if (!require(count))
        return false;
    m_position += count;
    return true;
}

} // namespace orvel
