/*
 * Checks the shell commands offered for registering the bridge with each AI client, and that the
 * bridge's path is taken from the running program's directory.
 */
#include "ai/mcp_client_setup.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(McpClientSetupTest, RegistersTheBridgeWithEachClientQuotingThePathWhenNeeded)
{
    // A quote cannot be escaped inside single quotes, so o'neil becomes 'o'\''neil': close, an
    // escaped quote, reopen. An empty path still needs '' to remain an argument.
    const struct {
        const char *what;
        QString path;
        QString quoted;
    } cases[] = {
        {"letters, digits, slashes, dots, underscores and hyphens stay bare",
         "/opt/orvel-0.1_b/bin/orvel-mcp", "/opt/orvel-0.1_b/bin/orvel-mcp"},
        {"a space", "/home/a b/orvel-mcp", "'/home/a b/orvel-mcp'"},
        {"a letter beyond ASCII", "/home/ゆき/orvel-mcp", "'/home/ゆき/orvel-mcp'"},
        {"a plus sign", "/opt/c++/orvel-mcp", "'/opt/c++/orvel-mcp'"},
        {"a single quote", "/home/o'neil/orvel-mcp", R"('/home/o'\''neil/orvel-mcp')"},
        {"empty", "", "''"},
    };
    for (const auto &c : cases) {
        // The list is compared in order, and the forms differ: Codex takes no scope, and Gemini
        // CLI has no "--" before the path.
        EXPECT_EQ(McpClientSetup::commands(c.path),
                  (QList<McpClientSetup::Command>{
                      {QStringLiteral("Claude Code"), QStringLiteral("claude mcp add --scope user orvel -- ") + c.quoted},
                      {QStringLiteral("Codex"), QStringLiteral("codex mcp add orvel -- ") + c.quoted},
                      {QStringLiteral("Gemini CLI"), QStringLiteral("gemini mcp add --scope user orvel ") + c.quoted},
                  }))
            << c.what;
    }
}

TEST(McpClientSetupTest, TheBridgeIsBesideTheRunningProgram)
{
    EXPECT_EQ(McpClientSetup::bridgePath(), QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-mcp"));
}

} // namespace
