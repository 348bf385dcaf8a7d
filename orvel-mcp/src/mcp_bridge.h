#pragma once

#include "json_text.h"
#include "mcp_bridge_launcher.h"
#include "transport_result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvel_mcp {

inline constexpr std::size_t kMaxMessageBytes = 1048576;
inline constexpr std::size_t kMaxRequestBytes = 262144;

// The fixed line written when a reply cannot be written as JSON.
inline constexpr const char *kInternalErrorLine =
    R"({"error":{"code":-32603,"message":"Internal error"},"id":null,"jsonrpc":"2.0"})";

// What the start step found when the application did not listen.
enum class McpLaunchState { disabled, alreadyRunning, started, launchFailed, noLauncher };

// Answers the client's JSON-RPC messages, one line at a time. It keeps no
// protocol state: every method is served from the first line on.
class McpBridge {
public:
    using Send = std::function<TransportResult(const std::string &request)>;

    McpBridge(Send send, std::optional<McpBridgeLauncher> launcher);

    // The reply line, or none for notifications and the client's responses.
    std::optional<std::string> handleLine(const std::string &line);
    std::optional<Json> handleMessage(const Json &message);
    Json callTool(const Json &id, const std::optional<Json> &params);

    std::int64_t commandCounter() const { return m_commandCounter; }

    static std::string requestTooLargeLine();
    static Json initializeResult(const std::optional<Json> &params);
    static Json errorResponse(const Json &id, int code, const std::string &message);
    static Json successResponse(const Json &id, Json result);
    static std::optional<Json> jsonRpcId(const Json &id);

    static Json toolErrorResult(const std::string &text);
    static std::string launchFailureText(McpLaunchState state, const std::string &failure = {});
    static Json toolResult(const std::string &appReply, const std::string &expectedId);

private:
    TransportResult startAndRetry(const std::string &request, McpLaunchState &state,
                                  std::string &failure);

    Send m_send;
    std::optional<McpBridgeLauncher> m_launcher;
    std::int64_t m_commandCounter = 0;
};

} // namespace orvel_mcp
