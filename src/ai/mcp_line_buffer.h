#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

// Cuts one connection's bytes into request lines. A line feed ends a line;
// one carriage return before it is dropped; the bytes are read as UTF-8
// (invalid sequences become U+FFFD). A line that grows past maxLineBytes is
// reported as tooLong the moment it does, and the rest of it, up to its line
// feed, is skipped without being kept.
class McpLineBuffer {
  public:
    static constexpr qsizetype maxLineBytes = 262'144;

    struct Item {
        enum class Kind { line, tooLong };
        Kind kind = Kind::line;
        QString text; // empty for tooLong
    };

    // The items the bytes complete, in order.
    QList<Item> append(QByteArrayView bytes);

    // Bytes of the unfinished line held so far.
    qsizetype pendingBytes() const { return m_pending.size(); }
    // Whether a line has begun and not yet ended (a too-long one included).
    bool isInsideLine() const { return !m_pending.isEmpty() || m_discarding; }
    // Line feeds seen so far, the end of a skipped too-long line included.
    uint64_t lineEnds() const { return m_lineEnds; }

  private:
    QByteArray m_pending;
    bool m_discarding = false;
    uint64_t m_lineEnds = 0;
};

} // namespace orvel
