/*
 * Answers request lines that arrive on socket threads by running them on the main thread. Each
 * successful start creates a Run, shared by the channel, the server's line handler and the tasks
 * it posts, so it outlives the switch-off for as long as a thread needs it. serveLine first polls
 * for readiness and then hands the line to McpCommandLayer, both through onMainThread, which posts
 * a task and blocks until an answer or the end of the run. Run's mutex guards the stopped flag and
 * the answers, and its one condition variable wakes the waiting threads.
 */
#include "ai/mcp_channel.h"

#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>

namespace orvel {

// What the socket threads of one run share with the main thread. The
// receiver is used only while the run is not stopped, checked under the
// mutex, so no thread posts to it once the run has ended.
struct McpChannel::Run {
    QUuid id;
    // Measured on the scale of uptime, so it may be compared only with that clock.
    double deadline = 0.0;
    HostProvider provider;
    std::function<double()> uptime;
    std::chrono::milliseconds pollInterval{100};
    QObject *receiver = nullptr;

    std::mutex mutex;
    // Shared by all waiting requests of the run, so wakers must use notify_all; notify_one could
    // wake a thread whose own answer has not come.
    std::condition_variable wake;
    bool stopped = false;

    bool isStopped()
    {
        std::lock_guard guard(mutex);
        return stopped;
    }
    // The flag is set under the mutex so that a thread about to wait either sees it or is already
    // asleep when the notification comes. Calling this twice does no harm.
    void end()
    {
        {
            std::lock_guard guard(mutex);
            stopped = true;
        }
        wake.notify_all();
    }
};

McpChannel::Environment McpChannel::Environment::standard()
{
    Environment environment;
    // A steady clock keeps the grace period right when the system time is changed.
    environment.uptime = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    return environment;
}

McpChannel &McpChannel::shared()
{
    static McpChannel *const channel = new McpChannel;
    return *channel;
}

McpChannel::McpChannel(QObject *parent) : McpChannel(Environment::standard(), parent) {}

McpChannel::McpChannel(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    // An empty std::function throws when called, so an environment without a clock gets the
    // standard one.
    if (!m_env.uptime)
        m_env.uptime = Environment::standard().uptime;
}

McpChannel::~McpChannel() { stop(); }

bool McpChannel::startIfEnabled(bool enabled, const QString &socketPath, HostProvider hostProvider,
                                double graceSeconds)
{
    // Copied, because the parameter itself is moved into the run further down.
    m_hostProvider = hostProvider;
    if (m_server)
        return true;
    if (!enabled)
        return false;

    auto run = std::make_shared<Run>();
    run->id = QUuid::createUuid();
    run->deadline = m_env.uptime() + graceSeconds;
    run->provider = std::move(hostProvider);
    run->uptime = m_env.uptime;
    run->pollInterval = m_env.pollInterval;
    run->receiver = this;
    // The handler holds the run rather than the channel, so connection threads that live on after
    // stop still have a valid mutex and flag. The members are set only once start succeeds.
    auto server = std::make_unique<McpSocketServer>(
        socketPath, [run](const QString &line) { return serveLine(run, line); }, m_env.server);
    if (const auto error = server->start()) {
        qWarning("Orvel MCP：口を開けませんでした %s", qUtf8Printable(error->description()));
        run->end();
        return false;
    }
    m_server = std::move(server);
    m_run = std::move(run);
    m_runID = m_run->id;
    if (m_env.observeTermination && QCoreApplication::instance()) {
        m_terminationObserver = connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                        this, &McpChannel::applicationWillTerminate);
    }
    return true;
}

// Each part is tested before it is torn down, so repeated calls are harmless, as when quitting is
// followed by the destructor. The run ends before the server stops: threads waiting for the main
// thread are let go while it is busy here.
void McpChannel::stop()
{
    m_runID.reset();
    if (m_run) {
        m_run->end(); // releases every request still waiting
        m_run.reset();
    }
    if (m_server) {
        m_server->stop();
        m_server.reset();
    }
    if (m_terminationObserver) {
        disconnect(m_terminationObserver);
        m_terminationObserver = {};
    }
}

void McpChannel::applicationWillTerminate()
{
    // Has to come before stop, which destroys the server.
    if (m_server)
        m_server->closeConnections();
    stop();
}

// --- On a connection's thread ---------------------------------------------------------

template <typename T>
std::optional<T> McpChannel::onMainThread(const std::shared_ptr<Run> &run,
                                          std::function<void(std::function<void(T)> answer)> start)
{
    // Shared with the posted task, because this thread may give up and return before the answer is
    // written. Must not run on the main thread, which would then block the event loop that has to
    // execute the task.
    auto answer = std::make_shared<std::optional<T>>();
    // Held from the check through the posting, so end cannot slip in between and leave a task
    // posted to a finished run. The wait below releases it, which lets the main thread take it.
    std::unique_lock lock(run->mutex);
    if (run->stopped)
        return std::nullopt;
    QMetaObject::invokeMethod(
        run->receiver,
        [run, answer, start = std::move(start)] {
            // Kept by the answering closure: it may be called after this
            // thread stopped waiting, and then reaches nobody.
            start([run, answer](T value) {
                {
                    std::lock_guard guard(run->mutex);
                    // The first answer counts; later calls change nothing.
                    if (!answer->has_value())
                        *answer = std::move(value);
                }
                run->wake.notify_all();
            });
        },
        Qt::QueuedConnection);
    run->wake.wait(lock, [&] { return answer->has_value() || run->stopped; });
    // Empty only when the run ended before an answer came. An answer already written is returned
    // even if the run has stopped since.
    return *answer;
}

template <typename T>
std::optional<T> McpChannel::onMainThread(const std::shared_ptr<Run> &run, std::function<T()> work)
{
    // Adapts work that has its result at once to the form above, which takes an answer closure.
    return onMainThread<T>(
        run, std::function<void(std::function<void(T)>)>(
                 [work = std::move(work)](std::function<void(T)> answer) { answer(work()); }));
}

QString McpChannel::serveLine(const std::shared_ptr<Run> &run, const QString &line)
{
    const auto switchedOff = [&line] {
        return McpCommandLayer::errorLine(line, McpError::Code::notAvailable,
                                          McpMessages::switchedOff());
    };

    // Wait for the editor while the grace lasts; a run switched off
    // meanwhile counts as ready and is answered below.
    while (run->uptime() < run->deadline) {
        // None means the run ended while this thread waited, whereas false means the editor is not
        // ready yet.
        const std::optional<bool> ready = onMainThread<bool>(
            run, [run] { return run->isStopped() || run->provider().isReady(); });
        if (!ready)
            return switchedOff();
        if (*ready)
            break;
        std::unique_lock lock(run->mutex);
        // Waits on the condition instead of sleeping, so switching off interrupts the pause.
        // Wake-ups meant for other requests do not end it, since only stopped satisfies the test.
        if (run->wake.wait_for(lock, run->pollInterval, [&] { return run->stopped; }))
            return switchedOff();
    }

    const std::optional<QString> reply = onMainThread<QString>(
        run, std::function<void(std::function<void(QString)>)>(
                 [run, line](std::function<void(QString)> answer) {
                     // Checked again on the main thread: the task may have been queued before the
                     // run ended and executed after it, and the provider must not be asked then.
                     if (run->isStopped()) {
                         answer(McpCommandLayer::errorLine(line, McpError::Code::notAvailable,
                                                           McpMessages::switchedOff()));
                         return;
                     }
                     McpCommandLayer::handleLine(line, run->provider(),
                                                 [answer](const QString &reply) { answer(reply); });
                 }));
    return reply ? *reply : switchedOff();
}

} // namespace orvel
