/*
 * Renders an audio graph at the pace of a clock and throws the sound away. start() notes the
 * clock's origin, and pump() compares the time since then with the frames already rendered and
 * pulls the difference through a scratch buffer, from the thread or from the caller.
 */
#include "audio/null_audio_output.h"

#include "audio/audio_graph.h"
#include "base/signal_stack.h"

#include <chrono>
#include <cmath>

namespace orvel {

NullAudioOutput::NullAudioOutput(Clock clock, bool threaded)
    : m_clock(std::move(clock)), m_threaded(threaded),
      m_scratch(static_cast<size_t>(AudioGraph::kMaxBlockFrames) * 2)
{
}

NullAudioOutput::~NullAudioOutput()
{
    close();
}

double NullAudioOutput::steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool NullAudioOutput::open(QString *)
{
    return true;
}

bool NullAudioOutput::start(AudioGraph &graph, QString *)
{
    if (isRunning())
        return true;
    // The origin and count are set before the graph is stored and the thread starts, because
    // pump() relies on them once it sees a graph.
    m_origin = m_clock();
    m_rendered = 0;
    m_stopping = false;
    m_graph.store(&graph);
    if (m_threaded)
        m_thread = std::thread([this] { run(); });
    return true;
}

void NullAudioOutput::close()
{
    m_stopping = true;
    // Joined before the graph is cleared, so the thread has finished its last render when close()
    // returns.
    if (m_thread.joinable())
        m_thread.join();
    m_graph.store(nullptr);
}

void NullAudioOutput::run()
{
    SignalStack::ensureForThisThread();
    while (!m_stopping.load()) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void NullAudioOutput::pump()
{
    AudioGraph *graph = m_graph.load();
    if (!graph)
        return;
    const double elapsed = m_clock() - m_origin;
    // Counted from the origin rather than from the last call, so rounding does not build up into
    // drift.
    int64_t due = static_cast<int64_t>(std::floor(std::max(elapsed, 0.0) * kSampleRate)) - m_rendered;
    const auto longest = static_cast<int64_t>(kLongestCatchUpSeconds * kSampleRate);
    // After a 3 s gap 144000 frames are due: 132000 are counted as rendered and 12000 are
    // rendered.
    if (due > longest) {
        // Let the clock go on from here rather than rendering the gap at once.
        m_rendered += due - longest;
        due = longest;
    }
    while (due > 0) {
        const int frames = static_cast<int>(std::min<int64_t>(due, AudioGraph::kMaxBlockFrames));
        graph->render(m_scratch.data(), frames);
        m_rendered += frames;
        due -= frames;
    }
}

} // namespace orvel
