/*
 * Builds shell lines for copying, each a fixed registration command followed by the bridge's path,
 * which is quoted once and shared by all of them.
 */
#include "ai/mcp_client_setup.h"

#include <QCoreApplication>

#include <algorithm>

namespace orvel {

namespace {

bool isBareCharacter(QChar c)
{
    // Compares ASCII ranges because QChar's own letter test would also accept letters outside
    // ASCII.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'/' || u == u'.' || u == u'_' || u == u'-';
}

} // namespace

QString McpClientSetup::quotedPath(const QString &path)
{
    // The empty check is needed since all_of is true for an empty range; an empty path becomes ''.
    if (!path.isEmpty() && std::all_of(path.begin(), path.end(), isBareCharacter))
        return path;
    QString escaped = path;
    // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QList<McpClientSetup::Command> McpClientSetup::commands(const QString &bridgePath)
{
    const QString path = quotedPath(bridgePath);
    return {
        {QStringLiteral("Claude Code"), QStringLiteral("claude mcp add --scope user orvel -- ") + path},
        {QStringLiteral("Codex"), QStringLiteral("codex mcp add orvel -- ") + path},
        {QStringLiteral("Gemini CLI"), QStringLiteral("gemini mcp add --scope user orvel ") + path},
    };
}

QString McpClientSetup::bridgePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-mcp");
}

} // namespace orvel
