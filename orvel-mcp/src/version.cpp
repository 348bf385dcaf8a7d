// Placeholder translation unit so the bridge library is never empty.
namespace orvel_mcp {
const char *bridgeVersion() { return "0.1.0"; }
}
