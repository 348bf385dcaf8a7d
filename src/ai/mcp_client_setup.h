#pragma once

#include <QList>
#include <QString>

namespace orvel {

// The shell lines that register the bridge orvel-mcp with the AI
// command-line clients, one per client, as the settings show them for
// copying. Nothing here runs a command or looks for a client.
class McpClientSetup {
  public:
    McpClientSetup() = delete;

    struct Command {
        QString client; // display name, identifies the row
        QString line;   // the whole shell command
        friend bool operator==(const Command &, const Command &) = default;
    };

    // Claude Code, Codex and Gemini CLI, in this order, each registering the
    // server "orvel" with the bridge at `bridgePath`.
    static QList<Command> commands(const QString &bridgePath);
    // The path bare when it is not empty and made only of ASCII letters,
    // digits and "/._-"; otherwise in single quotes for a POSIX shell, a
    // quote inside written as '\''.
    static QString quotedPath(const QString &path);
    // The orvel-mcp beside the running program, as it is installed.
    static QString bridgePath();
};

} // namespace orvel
