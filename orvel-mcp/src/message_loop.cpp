/*
 * Carries bytes from the input through a LineFramer to the handler and writes each reply before
 * the next line is taken. A failed write returns false from the sink through feed, and that ends
 * the loop.
 */
#include "message_loop.h"

#include "line_framer.h"
#include "mcp_bridge.h"

#include <cerrno>
#include <vector>

#include <unistd.h>

namespace orvel_mcp {

namespace {
constexpr std::size_t kReadBlock = 65536;
}

bool writeReplyLine(int outFd, const std::string &reply)
{
    const std::string bytes = reply + '\n';
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes, so done marks where the next one goes on.
        const ssize_t written = ::write(outFd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; otherwise the loop could spin without progress.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void runMessageLoop(int inFd, int outFd, const LineHandler &handle)
{
    LineFramer framer(kMaxMessageBytes);
    const LineFramer::Sink answer = [&](LineFramer::Kind kind, const std::string &text) {
        if (kind == LineFramer::Kind::tooLarge)
            return writeReplyLine(outFd, McpBridge::requestTooLargeLine());
        const std::optional<std::string> reply = handle(text);
        // No reply, as for a notification, is success and keeps the loop going.
        return !reply || writeReplyLine(outFd, *reply);
    };
    std::vector<char> block(kReadBlock);
    for (;;) {
        const ssize_t got = ::read(inFd, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // end of input, or input that cannot be read any more
        if (!framer.feed(std::string_view(block.data(), static_cast<std::size_t>(got)), answer))
            return;
    }
}

} // namespace orvel_mcp
