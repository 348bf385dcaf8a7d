/*
 * Gathers bytes in one buffer across feeds and passes each finished line through takeLine to the
 * sink. The discard flag outlives a call, so the end of an over-long line is dropped whichever
 * feed brings it.
 */
#include "line_framer.h"

#include "utf8_text.h"

namespace orvel_mcp {

LineFramer::LineFramer(std::size_t maxLineBytes) : m_maxLineBytes(maxLineBytes) {}

bool LineFramer::feed(std::string_view bytes, const Sink &sink)
{
    // What a feed that ran to its end leaves behind has no line feed in it, so only the new bytes
    // are searched.
    const std::size_t searchFrom = m_buffer.size();
    m_buffer.append(bytes);
    std::size_t lineStart = 0;
    std::size_t lineFeed = m_buffer.find('\n', searchFrom);
    bool keepGoing = true;
    while (lineFeed != std::string::npos) {
        const std::string_view raw(m_buffer.data() + lineStart, lineFeed - lineStart);
        lineStart = lineFeed + 1;
        if (m_discarding) {
            m_discarding = false; // the tail of an over-long line
        } else if (!takeLine(raw, sink)) {
            keepGoing = false;
            break;
        }
        lineFeed = m_buffer.find('\n', lineStart);
    }
    // One erase after the loop, because raw points into the buffer while lines are being taken.
    m_buffer.erase(0, lineStart);
    if (!keepGoing)
        return false;
    if (m_discarding) {
        m_buffer.clear();
    } else if (m_buffer.size() > m_maxLineBytes) {
        m_buffer.clear();
        m_discarding = true;
        return sink(Kind::tooLarge, {});
    }
    return true;
}

bool LineFramer::takeLine(std::string_view raw, const Sink &sink)
{
    std::string text = decodeUtf8Lossy(raw);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.find_first_not_of(" \t") == std::string::npos)
        return true;
    return sink(Kind::line, text);
}

} // namespace orvel_mcp
