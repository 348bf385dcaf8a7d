/*
 * Turns one line of client text into at most one reply line. handleLine parses it, handleMessage
 * checks the JSON-RPC envelope and picks the method, and the static builders shape the result or
 * error that jsonText finally writes. Tool calls take the same path but leave through callTool,
 * which returns a finished response.
 */
#include "mcp_bridge.h"

#include "mcp_bridge_tool.h"

namespace orvel_mcp {

namespace {

constexpr const char *kDefaultProtocolVersion = "2025-06-18";
constexpr const char *kSupportedProtocolVersions[] = {"2025-06-18", "2025-03-26", "2024-11-05"};

constexpr const char *kInstructions =
    R"~(Tools for Orvel, a singing voice editor for Linux. "Connect to AI" must be turned on in Orvel's settings. If Orvel is not running (quit), the first tool call starts it in the background, which can take a few seconds. A freshly started Orvel shows its home screen; sing_start works only after a song is opened with document_open or the user closes that screen. Start with document_summary, then track_notes: notes are named by their index in the track, so read track_notes again after edits that move or remove notes. Every edit is one step in Orvel's Undo, the same list as the user's own edits (history_read, edit_undo).)~";

Json toolsListResult()
{
    Json tools = Json::array();
    for (const McpBridgeTool &tool : McpBridgeTool::all()) {
        // A pair in double braces becomes an object with one key; in single braces the annotations
        // would turn into a two-element array.
        tools.push_back({
            {"name", tool.name},
            {"description", tool.description},
            {"inputSchema", tool.inputSchema},
            {"annotations", {{"readOnlyHint", tool.readOnly}}},
        });
    }
    return {{"tools", std::move(tools)}};
}

} // namespace

McpBridge::McpBridge(Send send, std::optional<McpBridgeLauncher> launcher)
    : m_send(std::move(send)), m_launcher(std::move(launcher))
{
}

std::optional<std::string> McpBridge::handleLine(const std::string &line)
{
    // The framer measures only a line still waiting for its line feed, so a longer one that was
    // completed within the same block can still arrive here.
    if (line.size() > kMaxMessageBytes)
        return requestTooLargeLine();
    const std::optional<Json> parsed = parseJson(line);
    std::optional<Json> reply;
    if (!parsed)
        reply = errorResponse(nullptr, -32700, "Parse error");
    else if (!parsed->is_object()) // batches are not supported
        reply = errorResponse(nullptr, -32600, "Invalid Request");
    else
        reply = handleMessage(*parsed);
    if (!reply)
        return std::nullopt;
    // Strict writing fails on a string that is not valid UTF-8. The fixed line still gives the
    // client a reply then, though with a null id.
    return jsonText(*reply).value_or(kInternalErrorLine);
}

std::optional<Json> McpBridge::handleMessage(const Json &message)
{
    const auto idEntry = message.find("id");
    const bool hasId = idEntry != message.end();
    const auto methodEntry = message.find("method");
    const bool hasMethod = methodEntry != message.end() && methodEntry->is_string();

    if (!hasMethod) {
        if (!hasId || message.contains("result") || message.contains("error"))
            return std::nullopt; // a notification or the client's own response
        // A usable id such as 7 is echoed; one of another type is answered as null.
        return errorResponse(jsonRpcId(*idEntry).value_or(nullptr), -32600, "Invalid Request");
    }
    // Without an id nothing is run, whatever the method: a tools/call sent as a notification never
    // reaches the application.
    if (!hasId)
        return std::nullopt;
    // An id that is present but unusable is not a notification: {"id":null,"method":"ping"} gets
    // -32600 with a null id instead of silence.
    const std::optional<Json> id = jsonRpcId(*idEntry);
    if (!id)
        return errorResponse(nullptr, -32600, "Invalid Request");
    const auto version = message.find("jsonrpc");
    if (version == message.end() || !version->is_string() || version->get<std::string>() != "2.0") {
        // The id is usable, so it goes back: a client waits for its own id.
        return errorResponse(*id, -32600, "Invalid Request");
    }
    // Params of another type, such as an array, count as absent. callTool then reports a missing
    // name, while the other methods go on without them.
    std::optional<Json> params;
    if (const auto entry = message.find("params"); entry != message.end() && entry->is_object())
        params = *entry;

    const std::string method = methodEntry->get<std::string>();
    if (method == "initialize")
        return successResponse(*id, initializeResult(params));
    if (method == "ping")
        return successResponse(*id, Json::object());
    if (method == "tools/list")
        return successResponse(*id, toolsListResult());
    if (method == "tools/call")
        return callTool(*id, params);
    return errorResponse(*id, -32601, "Method not found: " + method);
}

std::string McpBridge::requestTooLargeLine()
{
    return jsonText(errorResponse(nullptr, -32600, "Request too large")).value_or(kInternalErrorLine);
}

Json McpBridge::initializeResult(const std::optional<Json> &params)
{
    // The client's version is returned when it is in the list, otherwise the default stands:
    // "2024-11-05" is echoed, while "2099-01-01" is answered with "2025-06-18".
    std::string version = kDefaultProtocolVersion;
    if (params) {
        const auto asked = params->find("protocolVersion");
        if (asked != params->end() && asked->is_string()) {
            for (const char *supported : kSupportedProtocolVersions) {
                if (asked->get<std::string>() == supported)
                    version = supported;
            }
        }
    }
    return {
        {"protocolVersion", version},
        {"capabilities", {{"tools", {{"listChanged", false}}}}},
        {"serverInfo", {{"name", "orvel"}, {"version", "0.1.0"}}},
        {"instructions", kInstructions},
    };
}

Json McpBridge::errorResponse(const Json &id, int code, const std::string &message)
{
    return {{"error", {{"code", code}, {"message", message}}}, {"id", id}, {"jsonrpc", "2.0"}};
}

Json McpBridge::successResponse(const Json &id, Json result)
{
    return {{"id", id}, {"jsonrpc", "2.0"}, {"result", std::move(result)}};
}

std::optional<Json> McpBridge::jsonRpcId(const Json &id)
{
    // Fractions pass as well, so an id of 1.5 is echoed as it came; null, arrays and objects are
    // refused.
    if (id.is_string() || id.is_number())
        return id; // the JSON reader keeps true and false apart from numbers
    return std::nullopt;
}

} // namespace orvel_mcp
