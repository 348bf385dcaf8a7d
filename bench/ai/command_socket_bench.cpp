// A document.summary round trip over the real command socket, as the bridge
// makes it (a new connection per request, one line out, one line back),
// answered by the application's host over a 16-track song. The main thread
// runs its event loop, as the application's does, and carries the command
// out; a client thread connects, sends and reads.
#include "ai/mcp_app_host.h"
#include "ai/mcp_channel.h"
#include "app/app_state.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel {
namespace {

using Clock = std::chrono::steady_clock;

// One benchmark iteration makes this many round trips and reports their median, so a few slow ones
// hardly move the figure.
constexpr int kRoundTrips = 500;
// The newline ends the request. The array also holds a terminating NUL, which is why the send uses
// sizeof minus one.
const char kRequest[] = "{\"args\":{},\"command\":\"document.summary\",\"id\":\"b1\"}\n";

// One request on a fresh connection; false when no reply line came back.
bool roundTrip(const QByteArray &socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    bool answered = false;
    // MSG_NOSIGNAL turns a peer that has already closed into a failed send, where SIGPIPE would
    // end the whole process.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == ssize_t(sizeof kRequest - 1)) {
        char block[65536];
        for (;;) {
            const ssize_t got = ::recv(fd, block, sizeof block, 0);
            // Zero means the peer closed and a negative value is an error; either way no line
            // came, and the trip counts as unanswered.
            if (got <= 0)
                break;
            if (std::memchr(block, '\n', size_t(got))) {
                answered = std::memcmp(block, "{\"id\":\"b1\",\"ok\":true", 19) == 0;
                break;
            }
        }
    }
    ::close(fd);
    return answered;
}

void BM_DocumentSummaryRoundTrip(benchmark::State &state)
{
    // Declared first and so destroyed last: the folder holds the settings file and the socket,
    // which the state and the channel below use.
    QTemporaryDir folder;
    AppStateEnvironment environment = AppStateEnvironment::standard();
    environment.supportFolder = folder.filePath(QStringLiteral("support"));
    environment.defaults =
        std::make_shared<QSettings>(folder.filePath(QStringLiteral("Orvel.conf")), QSettings::IniFormat);
    environment.observeTermination = false;
    AppState app(environment);
    app.pianoRollVM().setDocument(bench::plainSong(20'000, 16));

    McpChannel::Environment channelEnvironment = McpChannel::Environment::standard();
    channelEnvironment.observeTermination = false;
    McpChannel channel(channelEnvironment);
    const QString socketPath = folder.filePath(QStringLiteral("support/mcp.sock"));
    // The host factory captures the state by reference, so the state is declared before the
    // channel and outlives it.
    if (!channel.startIfEnabled(true, socketPath, [&app] { return McpAppHost::makeHost(app); }, 0.0)) {
        state.SkipWithError("the channel did not start");
        return;
    }
    const QByteArray path = socketPath.toUtf8();

    for (auto _ : state) {
        std::vector<double> samples;
        bool failed = false;
        QEventLoop loop;
        // The client needs its own thread because its socket calls block, while this thread has to
        // keep turning its event loop to answer them.
        std::thread client([&] {
            for (int i = 0; i < kRoundTrips && !failed; ++i) {
                const auto start = Clock::now();
                // The first failure ends the loop. Its sample is still stored, but the benchmark
                // is then skipped and no median is taken.
                failed = !roundTrip(path);
                samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
            // Queued, so a client that finishes before exec() starts still ends the loop: the quit
            // waits as an event, where a direct call would be lost.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // After the join, this thread can read the samples and the failure flag without a lock.
        client.join();
        if (failed) {
            state.SkipWithError("a request got no summary");
            return;
        }
        std::sort(samples.begin(), samples.end());
        // With 500 sorted samples this is index 250, the upper of the two middle values.
        state.SetIterationTime(samples[samples.size() / 2]);
    }
    channel.stop();
}
// The single iteration and the manual time both become part of the reported name, which the target
// below spells out; change them together.
BENCHMARK(BM_DocumentSummaryRoundTrip)
    ->Name("ai/document_summary_round_trip_median_of_500")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
ORVEL_BENCH_TARGET(summaryRoundTrip,
                   "ai/document_summary_round_trip_median_of_500/iterations:1/manual_time",
                   bench::atMost(1000));

} // namespace
} // namespace orvel
