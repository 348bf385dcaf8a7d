/*
 * Splits a connection's byte stream into lines across calls: an unfinished tail waits in
 * m_pending, and m_discarding remembers between calls that the current line was already reported
 * and is being skipped.
 */
#include "ai/mcp_line_buffer.h"

namespace orvel {

QList<McpLineBuffer::Item> McpLineBuffer::append(QByteArrayView bytes)
{
    QList<Item> items;
    while (!bytes.isEmpty()) {
        const qsizetype lineFeed = bytes.indexOf('\n');
        const QByteArrayView piece = lineFeed < 0 ? bytes : bytes.first(lineFeed);
        if (!m_discarding) {
            // A carriage return counts towards the limit, so 262,144 bytes of text followed by \r
            // are reported as tooLong.
            if (m_pending.size() + piece.size() > maxLineBytes) {
                m_pending.clear();
                m_discarding = true;
                items.append(Item{Item::Kind::tooLong, {}});
            } else {
                m_pending.append(piece);
            }
        }
        if (lineFeed < 0)
            break;
        ++m_lineEnds;
        if (m_discarding) {
            m_discarding = false;
        } else {
            if (m_pending.endsWith('\r'))
                m_pending.chop(1);
            items.append(Item{Item::Kind::line, QString::fromUtf8(m_pending)});
        }
        m_pending.clear();
        bytes = bytes.sliced(lineFeed + 1);
    }
    return items;
}

} // namespace orvel
