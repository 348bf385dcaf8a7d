#pragma once

#include <optional>
#include <string>
#include <utility>

namespace orvel_mcp {

// Why a request line got no answer line from the application.
enum class McpBridgeTransportError {
    notRunning, // no connection was made, and no byte of the request was sent
    timeout,    // connected, but a single read or write did not progress in time
    broken,     // connected, but no whole answer line arrived
};

// Either the application's answer line or the reason there is none.
class TransportResult {
public:
    static TransportResult answer(std::string line) { return TransportResult(std::move(line)); }
    static TransportResult failure(McpBridgeTransportError error) { return TransportResult(error); }

    bool hasAnswer() const { return m_answer.has_value(); }
    const std::string &answerLine() const { return *m_answer; }
    McpBridgeTransportError error() const { return m_error; }
    bool isNotRunning() const { return !hasAnswer() && m_error == McpBridgeTransportError::notRunning; }

private:
    explicit TransportResult(std::string line) : m_answer(std::move(line)) {}
    explicit TransportResult(McpBridgeTransportError error) : m_error(error) {}

    std::optional<std::string> m_answer;
    McpBridgeTransportError m_error = McpBridgeTransportError::broken;
};

} // namespace orvel_mcp
