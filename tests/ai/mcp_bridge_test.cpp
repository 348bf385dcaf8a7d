// The built bridge orvel-mcp, pointed at a running channel, as an AI client
// drives it: one tools/call in, one JSON-RPC reply out.
#include "ai/mcp_client_setup.h"
#include "ai/mcp_command_layer.h"
#include "mcp_channel_fixture.h"

#include <QProcess>
#include <QFileInfo>
#include <QProcessEnvironment>

using namespace orvel;

namespace orvel::test {
namespace {

class McpBridgeTest : public McpChannelFixture {
  protected:
    // The bridge's one reply line to a document_summary call.
    std::optional<McpJSON> summaryThroughTheBridge()
    {
        QProcess bridge;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVEL_MCP_SOCKET"), socketPath()); // also: never start Orvel
        bridge.setProcessEnvironment(environment);
        bridge.start(McpClientSetup::bridgePath(), {});
        if (!bridge.waitForStarted(10'000))
            return std::nullopt;
        bridge.write(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"document_summary"}})"
                     "\n");
        bridge.closeWriteChannel();
        // The channel answers on this thread, so turn the event loop while
        // the bridge waits for it.
        EXPECT_TRUE(serveUntil([&] { return bridge.state() == QProcess::NotRunning; }));
        EXPECT_EQ(bridge.exitCode(), 0);
        const QList<QByteArray> lines = bridge.readAllStandardOutput().split('\n');
        return lines.isEmpty() ? std::nullopt : McpJSON::parse(lines.first());
    }

    // The tool result's text and whether the bridge marked it an error.
    static std::pair<QString, bool> toolText(const McpJSON &reply)
    {
        const McpJSON::Object &result = *reply.asObject()->at(QStringLiteral("result")).asObject();
        const McpJSON &content = result.at(QStringLiteral("content")).asArray()->at(0);
        return {*content.asObject()->at(QStringLiteral("text")).asString(),
                *result.at(QStringLiteral("isError")).asBool()};
    }
};

TEST_F(McpBridgeTest, ReportsTheSummaryOfTheOpenSong)
{
    ASSERT_TRUE(QFileInfo(McpClientSetup::bridgePath()).isExecutable()) << "built beside the tests";
    auto song = std::make_shared<MusicDocument>(smallSong());
    ready = true;
    ASSERT_TRUE(start(15.0, provider(song)));
    const auto reply = summaryThroughTheBridge();
    ASSERT_TRUE(reply);
    const auto [text, isError] = toolText(*reply);
    EXPECT_FALSE(isError);
    // Compared as read back: whole reals are written without a fraction.
    const auto expected = McpCommandLayer::documentSummary(*song, std::nullopt).toCompactJSON();
    ASSERT_TRUE(expected);
    EXPECT_EQ(McpJSON::parse(text.toUtf8()), McpJSON::parse(*expected));
}

TEST_F(McpBridgeTest, ReportsThatNoSongIsOpen)
{
    ASSERT_TRUE(QFileInfo(McpClientSetup::bridgePath()).isExecutable()) << "built beside the tests";
    ASSERT_TRUE(start(0.0, provider()));
    const auto reply = summaryThroughTheBridge();
    ASSERT_TRUE(reply);
    EXPECT_EQ(toolText(*reply), std::make_pair(QStringLiteral("noDocument: 開いている曲がありません"), true));
}

} // namespace
} // namespace orvel::test
