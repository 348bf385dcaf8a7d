// The bridge's handling of what an AI client writes on standard input, and
// of the answer line the application sends back. The input's first line is
// the application's answer to every forwarded request (an empty one means
// the application is not running); the rest is the client's byte stream,
// handed over in pieces as a pipe would.
#include "fuzz_target.h"

#include "json_text.h"
#include "line_framer.h"
#include "mcp_bridge.h"
#include "utf8_text.h"

#include <algorithm>
#include <string>
#include <string_view>

ORVEL_FUZZ_TARGET(bridge_line)
{
    using namespace orvel_mcp;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t lineFeed = input.find('\n');
    const std::string_view answerBytes = input.substr(0, std::min(lineFeed, input.size()));
    const std::string_view stream =
        lineFeed == std::string_view::npos ? std::string_view() : input.substr(lineFeed + 1);
    const std::string answer = decodeUtf8Lossy(answerBytes);

    McpBridge bridge(
        [&answer](const std::string &) {
            return answer.empty() ? TransportResult::failure(McpBridgeTransportError::notRunning)
                                  : TransportResult::answer(answer);
        },
        std::nullopt);
    const LineFramer::Sink sink = [&bridge](LineFramer::Kind kind, const std::string &text) {
        const std::optional<std::string> reply = kind == LineFramer::Kind::tooLarge
                                                     ? McpBridge::requestTooLargeLine()
                                                     : bridge.handleLine(text);
        if (reply) {
            // A reply is one JSON message on one line, whatever came in.
            ORVEL_FUZZ_CHECK(reply->find('\n') == std::string::npos);
            ORVEL_FUZZ_CHECK(parseJson(*reply).has_value());
        }
        return true;
    };

    LineFramer framer(kMaxMessageBytes);
    const size_t piece = 1 + answerBytes.size() % 61;
    for (size_t at = 0; at < stream.size(); at += piece)
        framer.feed(stream.substr(at, piece), sink);
    ORVEL_FUZZ_CHECK(framer.bufferedBytes() <= kMaxMessageBytes + piece);
}
