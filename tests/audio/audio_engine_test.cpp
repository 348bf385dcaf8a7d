/*
 * Checks the audio graph alone, then the outputs that pull it, then the engine that chooses
 * between a device and the null output. Most tests own the time: a lambda reads a local `now`, and
 * the graph advances when the test calls pump() or render(), so expected times can be worked out
 * by hand. The tests of the null output's own thread and of the real device wait on the steady
 * clock instead. FakeDevice never renders, so under it the graph's clock moves only where a test
 * renders for it.
 */
#include "audio/audio_engine.h"

#include "audio/audio_output.h"
#include "audio/audio_source.h"
#include "audio/null_audio_output.h"
#include "audio/rtaudio_output.h"
#include "model/log_capture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace orvel {
namespace {

// Adds a constant to every sample, and remembers what it was asked.
class ConstantSource final : public AudioSource {
  public:
    explicit ConstantSource(float value) : m_value(value) {}
    void prepare(double sampleRate) override { rates.push_back(sampleRate); }
    void render(float *stereo, int frames, double startSeconds) override
    {
        starts.push_back(startSeconds);
        // The block is interleaved stereo, so it holds 2 * frames floats. Adding to what is there,
        // rather than assigning, is what lets several sources sum in one buffer.
        for (int i = 0; i < 2 * frames; ++i)
            stereo[i] += m_value;
    }
    // One entry for each prepare(), so a test sees both the join and a later change of rate.
    std::vector<double> rates;
    std::vector<double> starts;

  private:
    float m_value;
};

// A sound device that opens or fails as the test says.
class FakeDevice final : public AudioOutput {
  public:
    FakeDevice(bool opens, double rate, int *attempts) : m_opens(opens), m_rate(rate)
    {
        // Counted at construction, not in open(), so the number is how often the engine asked its
        // factory for a device, whether or not that device then opened.
        ++*attempts;
    }
    bool open(QString *reason) override
    {
        if (!m_opens)
            *reason = QStringLiteral("no card");
        return m_opens;
    }
    bool start(AudioGraph &, QString *) override { return m_running = true; }
    void close() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    double sampleRate() const override { return m_rate; }
    // The stream stops working under its clients, as found on a thread of
    // the audio library's.
    void fail()
    {
        m_running = false;
        // The join means the report has been made when fail() returns. What it leaves for the main
        // thread still waits for processEvents(), and the tests use that gap.
        std::thread([this] { reportFailure(); }).join();
    }

  private:
    bool m_opens;
    double m_rate;
    bool m_running = false;
};

TEST(AudioGraphTest, SumsItsSourcesAndKeepsTheClock)
{
    AudioGraph graph;
    ConstantSource a(0.25f);
    ConstantSource b(0.5f);
    EXPECT_TRUE(graph.addSource(&a));
    EXPECT_FALSE(graph.addSource(&a)) << "a source joins once";
    EXPECT_TRUE(graph.addSource(&b));
    EXPECT_EQ(a.rates, std::vector<double>{48000.0}) << "prepared as it joins";

    // 600 frames split into blocks of 256, 256 and 88, so each source is asked three times, at
    // frames 0, 256 and 512.
    const std::vector<float> out = graph.render(600);
    ASSERT_EQ(out.size(), 1200u);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[1199], 0.75f);
    EXPECT_EQ(a.starts, (std::vector<double>{0.0, 256 / 48000.0, 512 / 48000.0}))
        << "blocks of at most 256 frames, each with the clock at its start";
    EXPECT_DOUBLE_EQ(graph.seconds(), 600 / 48000.0);

    graph.removeSource(&a);
    EXPECT_FLOAT_EQ(graph.render(10)[0], 0.5f);

    graph.setSampleRate(44100.0);
    EXPECT_EQ(b.rates.back(), 44100.0) << "prepared again at the new rate";
    graph.render(441);
    // 610 frames at 48000 Hz, then 441 at 44100 Hz, which is 0.01 s: about 0.0227 s. Dividing all
    // 1051 frames by the new rate would give about 0.0238 s.
    EXPECT_DOUBLE_EQ(graph.seconds(), 610 / 48000.0 + 0.01) << "the clock keeps its seconds";
    graph.waitForRenderToLetGo(); // nothing renders: returns at once
}

TEST(AudioGraphTest, TakesNoMoreThanItsSlots)
{
    AudioGraph graph;
    // The graph is handed raw pointers, so the sources sit behind unique_ptr: their addresses stay
    // put when the vector grows.
    std::vector<std::unique_ptr<ConstantSource>> sources;
    for (int i = 0; i < AudioGraph::kMaxSources; ++i) {
        sources.push_back(std::make_unique<ConstantSource>(0.0f));
        EXPECT_TRUE(graph.addSource(sources.back().get()));
    }
    ConstantSource extra(0.0f);
    EXPECT_FALSE(graph.addSource(&extra));
}

TEST(NullAudioOutputTest, PullsAsFastAsItsClockRuns)
{
    double now = 10.0;
    // With false the output starts no pulling of its own, so pump() alone moves the graph.
    NullAudioOutput output([&] { return now; }, false);
    AudioGraph graph;
    ConstantSource source(0.1f);
    graph.addSource(&source);
    QString reason;
    ASSERT_TRUE(output.open(&reason));
    ASSERT_TRUE(output.start(graph, &reason));
    output.pump();
    // No time has passed since start(), so the first pump has nothing to render.
    EXPECT_EQ(graph.seconds(), 0.0);
    now += 0.2;
    output.pump();
    EXPECT_NEAR(graph.seconds(), 0.2, 1e-4);
    now += 3600.0; // a suspended machine
    output.pump();
    const double caughtUp = 0.2 + NullAudioOutput::kLongestCatchUpSeconds;
    // Of the 3600 s jump only the longest catch-up is rendered. The rest is dropped for good, as
    // the next 0.1 s step shows by adding just 0.1 s.
    EXPECT_NEAR(graph.seconds(), caughtUp, 1e-4);
    now += 0.1;
    output.pump();
    EXPECT_NEAR(graph.seconds(), caughtUp + 0.1, 1e-4) << "and goes on from there";
    output.close();
    EXPECT_FALSE(output.isRunning());
}

TEST(NullAudioOutputTest, ItsThreadKeepsTime)
{
    NullAudioOutput output;
    AudioGraph graph;
    QString reason;
    const double start = NullAudioOutput::steadySeconds();
    ASSERT_TRUE(output.start(graph, &reason));
    // The 30 s limit turns a thread that never pulls into a failed check below instead of a hung
    // test.
    while (graph.seconds() < 0.05 && NullAudioOutput::steadySeconds() - start < 30.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The graph is declared after the output and so is destroyed first; closing here stops the
    // pulling before that.
    output.close();
    EXPECT_GE(graph.seconds(), 0.05);
    // `start` was read before the output started, so the elapsed time is an upper bound: the graph
    // may lag behind it but not run ahead.
    EXPECT_LE(graph.seconds(), NullAudioOutput::steadySeconds() - start);
}

TEST(AudioEngineTest, FallsBackSilentlyAndRetriesAtMostEveryFiveSeconds)
{
    double now = 0.0;
    int attempts = 0;
    bool deviceOpens = false;
    auto fallback = std::make_unique<NullAudioOutput>([&] { return now; }, false);
    // Taken before the move below; the engine then owns the output, and this pointer is good for
    // as long as the engine lives.
    NullAudioOutput *null = fallback.get();
    AudioEngine engine([&] { return std::make_unique<FakeDevice>(deviceOpens, 44100.0, &attempts); },
                       std::move(fallback), [&] { return now; });
    QString reason;
    EXPECT_FALSE(engine.ensureRunning(&reason));
    EXPECT_EQ(reason, QStringLiteral("no card"));
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(null->isRunning()) << "the graph runs on the null output";
    EXPECT_TRUE(engine.isRunning());
    EXPECT_FALSE(engine.isDeviceRunning());

    now = 4.9;
    // The device would open now, so a refusal can only come from the wait between attempts.
    // Clearing the reason shows that the engine fills it in again from memory.
    deviceOpens = true;
    reason.clear();
    EXPECT_FALSE(engine.ensureRunning(&reason));
    EXPECT_EQ(attempts, 1) << "not tried again within 5 s";
    EXPECT_EQ(reason, QStringLiteral("no card")) << "the last attempt's reason";

    // Exactly five seconds after the attempt at 0.0 is already late enough.
    now = 5.0;
    EXPECT_TRUE(engine.ensureRunning(&reason));
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(null->isRunning()) << "the device took over";
    EXPECT_EQ(engine.sampleRate(), 44100.0) << "at the device's rate";
    // A device that is running is kept: no new one is made, and the count stays at 2.
    EXPECT_TRUE(engine.ensureRunning(&reason));
    EXPECT_EQ(attempts, 2);
}

TEST(AudioEngineTest, ADeviceThatFailsWhileRunningHandsTheGraphToTheFallbackAtOnce)
{
    double now = 100.0;
    int attempts = 0;
    bool deviceOpens = true;
    FakeDevice *device = nullptr;
    auto fallback = std::make_unique<NullAudioOutput>([&] { return now; }, false);
    NullAudioOutput *null = fallback.get();
    AudioEngine engine(
        [&] {
            auto made = std::make_unique<FakeDevice>(deviceOpens, 44100.0, &attempts);
            device = made.get();
            return made;
        },
        std::move(fallback), [&] { return now; });
    QString reason;
    ASSERT_TRUE(engine.ensureRunning(&reason));
    // 4410 frames at the device's 44100 Hz put the clock at 0.1 s.
    engine.graph().render(4410); // what the device played before it failed
    const double stoppedAt = engine.seconds();

    LogCapture log;
    device->fail();
    // The failure was reported on another thread, and the hand-over to the fallback runs from this
    // thread's event loop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(null->isRunning()) << "the null output keeps time without waiting for the next play";
    EXPECT_FALSE(engine.isDeviceRunning());
    ASSERT_EQ(log.captured().size(), 1);
    EXPECT_TRUE(log.captured().first().startsWith(QStringLiteral("[AudioEngine] ⚠ ")))
        << log.captured().first().toStdString();
    now += 0.1;
    null->pump();
    EXPECT_NEAR(engine.seconds(), stoppedAt + 0.1, 1e-4) << "from where the device's clock stopped";

    // Until a device opens again every play tries it, however soon after
    // the last attempt: the first play once the server is back is heard.
    deviceOpens = false;
    for (int play = 0; play < 3; ++play) {
        now += 0.5;
        EXPECT_FALSE(engine.ensureRunning(&reason));
        EXPECT_EQ(reason, QStringLiteral("no card"));
    }
    // The first successful attempt plus three refused plays. They come 0.5 s apart, well inside
    // the five seconds that hold back a retry after a first open that failed.
    EXPECT_EQ(attempts, 4);
    EXPECT_TRUE(null->isRunning());
    deviceOpens = true;
    now += 0.5;
    // `device` is the engine's own only if this attempt made it and kept
    // it; otherwise the engine has destroyed what it points to.
    ASSERT_TRUE(engine.ensureRunning(&reason)) << reason.toStdString();
    ASSERT_EQ(attempts, 5);
    ASSERT_TRUE(engine.isDeviceRunning());
    EXPECT_FALSE(null->isRunning());

    // A failure not yet handed over when the next play comes is found there,
    // logged once, and the device tried at once.
    device->fail();
    // No events are processed after fail(), so ensureRunning() itself has to notice that the
    // device stopped.
    EXPECT_TRUE(engine.ensureRunning(&reason));
    EXPECT_EQ(attempts, 6);
    QCoreApplication::processEvents(); // the late hand-over finds a running device
    EXPECT_TRUE(engine.isDeviceRunning());
    // One warning for each of the two failures; neither the three refused plays nor the late
    // hand-over adds another.
    EXPECT_EQ(log.captured().size(), 2);
}

// The sound device itself: where one opens it pulls the graph; elsewhere
// the open fails with RtAudio's reason and leaves nothing running.
TEST(RtAudioOutputTest, PullsTheGraphOrSaysWhyNot)
{
    RtAudioOutput output;
    QString reason;
    if (!output.open(&reason)) {
        qInfo("no sound device here: %s", qUtf8Printable(reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(output.isRunning());
        return;
    }
    // Built at the rate the opened device reports, so that the frames it pulls count as true
    // seconds.
    AudioGraph graph(output.sampleRate());
    ASSERT_TRUE(output.start(graph, &reason)) << reason.toStdString();
    const double start = NullAudioOutput::steadySeconds();
    while (graph.seconds() < 0.05 && NullAudioOutput::steadySeconds() - start < 30.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(graph.seconds(), 0.05);
    // Closed before the scope ends, because the graph is destroyed before the output that pulls
    // it.
    output.close();
    EXPECT_FALSE(output.isRunning());
}

} // namespace
} // namespace orvel
