/*
 * Turns sing scopes into their names and back, with rawValue as the one table for both directions.
 */
#include "ai/mcp_sing_scope.h"

namespace orvel {

const QList<McpSingScope> &allSingScopes()
{
    // singScopeFromRawValue searches only this list, so a scope left out of it could be written
    // but not read back.
    static const QList<McpSingScope> scopes{McpSingScope::all, McpSingScope::track,
                                            McpSingScope::range, McpSingScope::rangeTrack};
    return scopes;
}

QString rawValue(McpSingScope scope)
{
    switch (scope) {
    case McpSingScope::all:
        return QStringLiteral("all");
    case McpSingScope::track:
        return QStringLiteral("track");
    case McpSingScope::range:
        return QStringLiteral("range");
    case McpSingScope::rangeTrack:
        return QStringLiteral("rangeTrack");
    }
    return {};
}

std::optional<McpSingScope> singScopeFromRawValue(const QString &raw)
{
    for (const McpSingScope scope : allSingScopes()) {
        // The match is exact, case included: "rangetrack" finds nothing.
        if (rawValue(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

} // namespace orvel
