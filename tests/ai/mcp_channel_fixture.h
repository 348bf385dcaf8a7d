#pragma once
// A channel over a temporary socket, a clock the test moves, and a host
// whose readiness the test decides; clients run on threads of their own
// while the test's main thread turns the event loop, as the application's
// does.
#include "ai/mcp_channel.h"
#include "mcp_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace orvel::test {

class McpChannelFixture : public ::testing::Test {
  protected:
    McpChannelFixture() { channel = std::make_unique<McpChannel>(environment()); }

    McpChannel::Environment environment()
    {
        McpChannel::Environment env;
        env.uptime = [this] { return now.load(); };
        env.pollInterval = std::chrono::milliseconds(5);
        env.observeTermination = false;
        return env;
    }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("support/mcp.sock")); }

    // A host over the small song whose readiness is `ready`; every question
    // about readiness is counted.
    McpChannel::HostProvider provider(std::shared_ptr<MusicDocument> song = nullptr)
    {
        return [this, song] {
            McpHost host;
            if (song)
                host.document = [song] { return std::optional<MusicDocument>(*song); };
            host.isReady = [this] {
                ++readinessAsked;
                return ready;
            };
            return host;
        };
    }

    bool start(double graceSeconds, McpChannel::HostProvider hostProvider)
    {
        return channel->startIfEnabled(true, socketPath(), std::move(hostProvider), graceSeconds);
    }

    // Turns the event loop until `done` holds (or thirty seconds pass).
    template <typename Done> static bool serveUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Sends one line on the client and reads the reply on another thread.
    static std::future<std::optional<QByteArray>> ask(SocketClient &client, const QByteArray &line)
    {
        return std::async(std::launch::async, [&client, line] {
            client.send(line + "\n");
            return client.readLine();
        });
    }

    template <typename T> static bool isReady(const std::future<T> &future)
    {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // The reply to `line` while the main thread serves.
    std::optional<QByteArray> exchange(SocketClient &client, const QByteArray &line)
    {
        auto reply = ask(client, line);
        EXPECT_TRUE(serveUntil([&] { return isReady(reply); }));
        return reply.get();
    }

    QTemporaryDir m_dir;
    std::atomic<double> now{100.0};
    std::atomic<int> readinessAsked{0};
    bool ready = false; // read on the main thread only
    std::unique_ptr<McpChannel> channel;
};

} // namespace orvel::test
