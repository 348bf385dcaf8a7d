#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvel_mcp {

// Cuts the client's byte stream into message lines. A line ends with a line
// feed; one carriage return before it is dropped; blank lines (spaces and
// tabs only) are skipped. A line that grows past the message limit without
// its line feed is reported once as too large and its rest is skipped, so
// the buffer never holds much more than the limit.
class LineFramer {
public:
    enum class Kind { line, tooLarge };
    // Return false to stop: the rest of the bytes is not looked at.
    using Sink = std::function<bool(Kind kind, const std::string &text)>;

    explicit LineFramer(std::size_t maxLineBytes);

    bool feed(std::string_view bytes, const Sink &sink);

    std::size_t bufferedBytes() const { return m_buffer.size(); }
    bool isDiscarding() const { return m_discarding; }

private:
    bool takeLine(std::string_view raw, const Sink &sink);

    std::size_t m_maxLineBytes;
    std::string m_buffer;
    bool m_discarding = false;
};

} // namespace orvel_mcp
