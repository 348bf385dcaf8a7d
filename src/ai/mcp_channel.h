#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_socket_server.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// The AI command channel's switch: whether the command socket runs, which
// run of it is current, and the hand-over of every request from the
// socket's threads to the main thread, where commands run one at a time
// over a host record built for that request.
//
// A run is what one successful switch-on starts: its own server, its own
// readiness deadline and its own host provider. While the deadline lies
// ahead, a request first waits (polling the host's isReady) until the
// editor has registered what the commands need; after it, requests run at
// once. Switching off ends the run: every request of it still waiting or
// still arriving answers notAvailable with the switch-off sentence, and a
// later run never revives its connections.
//
// The main thread never waits for a socket thread: a request is posted to
// this object and its thread waits for the answer, which a command that
// waits for the editor (document.open) gives turns later, the main thread
// serving other requests meanwhile. Ending a run releases every waiting
// thread at once, and a released thread never touches a Qt object again,
// so quitting with requests in flight is safe. Main thread only.
class McpChannel : public QObject {
    Q_OBJECT

  public:
    // Builds a fresh host for one request (on the main thread).
    using HostProvider = std::function<McpHost()>;

    struct Environment {
        // A monotonic clock in seconds.
        std::function<double()> uptime;
        // How often a request waiting for the editor asks again.
        std::chrono::milliseconds pollInterval{100};
        McpSocketServer::Options server;
        // Quitting the application stops the channel (aboutToQuit).
        bool observeTermination = true;

        static Environment standard();
    };

    // The user default that allows the channel ([General] of Orvel.conf,
    // which the bridge reads too).
    static constexpr const char *kEnabledKey = "orvelMcpEnabled";

    // The application's one channel; created on first use, never destroyed.
    static McpChannel &shared();

    explicit McpChannel(QObject *parent = nullptr);
    McpChannel(Environment environment, QObject *parent = nullptr);
    // Ends the current run.
    ~McpChannel() override;

    // Keeps the provider for later switch-ons in every case. When a run is
    // current, answers true and changes nothing else (the run keeps its own
    // provider and deadline). When `enabled` is false, answers false.
    // Otherwise starts a run whose requests wait for the editor for up to
    // `graceSeconds` and answers whether its socket listens; a failed start
    // is logged ("Orvel MCP：口を開けませんでした …") and changes nothing.
    bool startIfEnabled(bool enabled, const QString &socketPath, HostProvider hostProvider,
                        double graceSeconds);
    // Ends the current run: its socket closes and its file goes; its
    // connections stay open and answer notAvailable. The provider stays.
    void stop();
    // What quitting does: also shuts the run's connections down.
    void applicationWillTerminate();

    // The provider of the last startIfEnabled, empty before the first.
    const HostProvider &hostProvider() const { return m_hostProvider; }
    bool isRunning() const { return m_server != nullptr; }
    const std::optional<QUuid> &runID() const { return m_runID; }
    // The current run's server, for its connection count.
    const McpSocketServer *server() const { return m_server.get(); }

  private:
    struct Run;

    static QString serveLine(const std::shared_ptr<Run> &run, const QString &line);
    // `start` runs on the main thread and is handed what answers: the
    // waiting thread has its value once that is called, whenever it is.
    template <typename T>
    static std::optional<T> onMainThread(const std::shared_ptr<Run> &run,
                                         std::function<void(std::function<void(T)> answer)> start);
    template <typename T>
    static std::optional<T> onMainThread(const std::shared_ptr<Run> &run,
                                         std::function<T()> work);

    Environment m_env;
    HostProvider m_hostProvider;
    std::unique_ptr<McpSocketServer> m_server;
    std::optional<QUuid> m_runID;
    std::shared_ptr<Run> m_run;
    QMetaObject::Connection m_terminationObserver;
};

} // namespace orvel
