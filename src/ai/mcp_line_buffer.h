#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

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

  private:
    QByteArray m_pending;
    bool m_discarding = false;
};

} // namespace orvel
