// tools/call: check the name and argument names, forward the call as one
// request line, start the application when it does not listen and may be
// started, and turn its answer into an MCP tool result.
#include "mcp_bridge.h"

#include "mcp_bridge_tool.h"

namespace orvel_mcp {

namespace {

// The pause before each retry. With the 20 second limit below, that makes about 80 tries at most.
constexpr double kRetryIntervalSeconds = 0.25;
constexpr int kStartWaitSeconds = 20;
constexpr const char *kStartedLogLine = "orvel-mcp: started Orvel; waiting for it to accept the connection";

Json toolTextResult(const std::string &text, bool isError)
{
    // Json::array is spelled out so that the single text block stays inside a list.
    return {{"content", Json::array({{{"type", "text"}, {"text", text}}})}, {"isError", isError}};
}

// Returns the refused names, or an empty string when all are known. If the tool knows track and
// limit, {"limit":5,"trak":0,"zoom":1} gives "trak, zoom". Only top-level names are compared;
// types and missing arguments are not looked at here.
std::string unknownArguments(const McpBridgeTool &tool, const Json &arguments)
{
    const std::set<std::string> known = tool.argumentNames();
    std::string list;
    for (const auto &[name, value] : arguments.items()) { // object keys come sorted
        if (known.count(name))
            continue;
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
}

// Called once an answer and "not running" are ruled out, so whatever is not a timeout counts as a
// cut connection.
std::string transportFailureText(McpBridgeTransportError error)
{
    return error == McpBridgeTransportError::timeout ? "Orvel did not answer in time."
                                                     : "The connection to Orvel was cut.";
}

} // namespace

// A malformed call or an unknown tool is answered with a JSON-RPC error. Later failures are
// successful responses whose result has isError set, the MCP way of letting the model read what
// went wrong.
Json McpBridge::callTool(const Json &id, const std::optional<Json> &params)
{
    // contains must come before the subscript: on a const object, [] requires that the key exists.
    if (!params || params->empty() || !params->contains("name") || !(*params)["name"].is_string())
        return errorResponse(id, -32602, "Invalid params: name is required");
    const std::string name = (*params)["name"].get<std::string>();
    const McpBridgeTool *tool = McpBridgeTool::named(name);
    if (!tool)
        return errorResponse(id, -32602, "Unknown tool: " + name);

    // Missing or null arguments become an empty object, so "args" is an object in every request.
    Json arguments = Json::object();
    if (const auto entry = params->find("arguments"); entry != params->end() && !entry->is_null()) {
        if (!entry->is_object())
            return errorResponse(id, -32602, "Invalid params: arguments must be an object");
        arguments = *entry;
    }
    if (const std::string unknown = unknownArguments(*tool, arguments); !unknown.empty())
        return successResponse(id, toolErrorResult("Unknown argument: " + unknown));

    ++m_commandCounter;
    // The application gets the bridge's own id, "b1" for the first call, not the client's.
    // toolResult compares it with the id in the answer.
    const std::string requestId = "b" + std::to_string(m_commandCounter);
    const Json request = {{"args", std::move(arguments)}, {"command", tool->command}, {"id", requestId}};
    const std::optional<std::string> text = jsonText(request);
    if (!text)
        return successResponse(id, toolErrorResult("The arguments could not be encoded."));
    // A client message may be 1048576 bytes, four times this limit, so one that passed handleLine
    // can still be refused here.
    if (text->size() > kMaxRequestBytes)
        return successResponse(id, toolErrorResult("The request is too large."));

    TransportResult sent = m_send(*text);
    // Stays noLauncher only when there is no launcher; each path through startAndRetry sets
    // another state.
    McpLaunchState state = McpLaunchState::noLauncher;
    std::string launchFailure;
    // A timeout or a cut connection is not retried: the application may already have carried out
    // the command, and a second send could apply an edit twice.
    if (sent.isNotRunning() && m_launcher)
        sent = startAndRetry(*text, state, launchFailure);

    if (sent.hasAnswer())
        return successResponse(id, toolResult(sent.answerLine(), requestId));
    if (sent.isNotRunning())
        return successResponse(id, toolErrorResult(launchFailureText(state, launchFailure)));
    return successResponse(id, toolErrorResult(transportFailureText(sent.error())));
}

// The 20 seconds count from before the switch is read, so a slow start
// request uses up the same wait; the loop body runs at least once.
TransportResult McpBridge::startAndRetry(const std::string &request, McpLaunchState &state,
                                         std::string &failure)
{
    const McpBridgeLauncher &launcher = *m_launcher;
    const double startTime = launcher.now();
    // The switch is read before anything is launched, so Orvel is not started while the user has
    // the connection turned off.
    if (!launcher.isEnabled()) {
        state = McpLaunchState::disabled;
        return TransportResult::failure(McpBridgeTransportError::notRunning);
    }
    // An application that runs but does not listen yet is only waited for, not launched again.
    if (launcher.isRunning()) {
        state = McpLaunchState::alreadyRunning;
    } else if (const std::optional<std::string> error = launcher.launch()) {
        state = McpLaunchState::launchFailed;
        failure = *error;
        return TransportResult::failure(McpBridgeTransportError::notRunning);
    } else {
        launcher.log(kStartedLogLine);
        state = McpLaunchState::started;
    }
    for (;;) {
        launcher.sleep(kRetryIntervalSeconds);
        TransportResult result = m_send(request);
        // An answer, a timeout or a cut connection ends the wait at once.
        if (!result.isNotRunning())
            return result;
        // The clock is read only after a try, so the wait can overrun: at 19.9 seconds the loop
        // goes round again and returns at about 20.15 or later.
        if (!(launcher.now() < startTime + kStartWaitSeconds))
            return result;
    }
}

Json McpBridge::toolErrorResult(const std::string &text) { return toolTextResult(text, true); }

std::string McpBridge::launchFailureText(McpLaunchState state, const std::string &failure)
{
    // Taken from the constant that limits the wait, so text and behaviour agree; as an int it
    // prints "20" without decimals.
    const std::string seconds = std::to_string(kStartWaitSeconds);
    switch (state) {
    case McpLaunchState::disabled:
        return R"("Connect to AI" is off in Orvel's settings, so the AI cannot reach Orvel, and Orvel is not started automatically. Open Orvel, turn on "Connect to AI" in its settings, and try again.)";
    case McpLaunchState::alreadyRunning:
        return "Orvel is open but did not accept AI connections within " + seconds
               + R"( seconds. Make sure "Connect to AI" is on in its settings (turn it off and on again if it already is), and try again.)";
    case McpLaunchState::started:
        return "Orvel was asked to start but did not accept the connection within " + seconds
               + R"( seconds. Make sure "Connect to AI" is on in its settings, and try again.)";
    case McpLaunchState::launchFailed:
        return "Orvel could not be started (" + failure
               + R"(). Open Orvel, turn on "Connect to AI" in its settings, and try again.)";
    // With no default label, the compiler can warn when a new state is not handled.
    case McpLaunchState::noLauncher:
        break;
    }
    return R"(Orvel is not reachable. Open Orvel, turn on "Connect to AI" in its settings, and try again.)";
}

Json McpBridge::toolResult(const std::string &appReply, const std::string &expectedId)
{
    const std::optional<Json> reply = parseJson(appReply);
    if (!reply || !reply->is_object() || !reply->contains("ok") || !(*reply)["ok"].is_boolean())
        return toolErrorResult("Orvel answered in an unknown form.");
    // Only a string id that differs is refused: "b2" when "b3" is expected. A missing id, or one
    // of another type, is let through.
    if (const auto id = reply->find("id"); id != reply->end() && id->is_string()
                                            && id->get<std::string>() != expectedId)
        return toolErrorResult("Orvel answered a different request.");

    if ((*reply)["ok"].get<bool>()) {
        const auto result = reply->find("result");
        // A missing result is shown as the text null and still counts as success.
        const Json value = result != reply->end() ? *result : Json(nullptr);
        return toolTextResult(jsonText(value).value_or("null"), false);
    }
    // These stand in for absent parts, so an answer with "ok" false and no error object gives
    // "error: ".
    std::string code = "error";
    std::string message;
    if (const auto error = reply->find("error"); error != reply->end() && error->is_object()) {
        if (const auto c = error->find("code"); c != error->end() && c->is_string())
            code = c->get<std::string>();
        if (const auto m = error->find("message"); m != error->end() && m->is_string())
            message = m->get<std::string>();
    }
    return toolErrorResult(code + ": " + message);
}

} // namespace orvel_mcp
