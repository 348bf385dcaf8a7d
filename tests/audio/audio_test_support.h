#pragma once
// Offline sound for the audio tests: an engine without a device whose graph
// the test renders itself, a synth double that records what the render
// thread asks of it with the clock time it was asked, and a fake scheduler
// for timers.
#include "audio/audio_engine.h"
#include "audio/audio_graph.h"
#include "audio/audio_output.h"
#include "audio/midi_synth.h"
#include "audio/null_audio_output.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace orvel::testing {

// An engine that never opens a device and whose fallback pulls nothing by
// itself: the test renders the graph (the render thread is the test's).
inline std::shared_ptr<AudioEngine> makeOfflineEngine(double *clock = nullptr)
{
    auto now = [clock] { return clock ? *clock : 0.0; };
    return std::make_shared<AudioEngine>([] { return std::unique_ptr<AudioOutput>(); },
                                         std::make_unique<NullAudioOutput>(now, false), now);
}

// A sound device that opens at the rate the test gives it, and never
// renders by itself.
class DeviceAtRate final : public AudioOutput {
  public:
    explicit DeviceAtRate(double rate) : m_rate(rate) {}
    bool open(QString *) override { return true; }
    bool start(AudioGraph &, QString *) override { return m_running = true; }
    void close() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    double sampleRate() const override { return m_rate; }

  private:
    double m_rate;
    bool m_running = false;
};

// An engine whose device runs at `rate` once started; before, the engine
// reports its fallback's rate.
inline std::shared_ptr<AudioEngine> makeEngineOfDeviceAtRate(double rate)
{
    return std::make_shared<AudioEngine>([rate] { return std::make_unique<DeviceAtRate>(rate); },
                                         std::make_unique<NullAudioOutput>([] { return 0.0; }, false),
                                         [] { return 0.0; });
}

// Renders `seconds` of the graph in device-sized blocks.
inline void renderSeconds(AudioEngine &engine, double seconds, std::vector<float> *into = nullptr)
{
    auto frames = static_cast<int>(seconds * engine.sampleRate() + 0.5);
    std::vector<float> block(2 * AudioGraph::kMaxBlockFrames);
    while (frames > 0) {
        const int n = std::min(frames, AudioGraph::kMaxBlockFrames);
        engine.graph().render(block.data(), n);
        if (into)
            into->insert(into->end(), block.begin(), block.begin() + 2 * n);
        frames -= n;
    }
}

class RecordingMIDISynth final : public MIDISynth {
  public:
    enum class Kind { noteOn, noteOff, allNotesOff, selectProgram };
    struct Call {
        Kind kind;
        double seconds; // the synth's own clock: frames rendered / rate
        int channel = -1;
        int key = -1;
        int velocity = 0;
        int bank = 0;
        int program = 0;
    };

    explicit RecordingMIDISynth(int groups) : m_groups(groups) {}

    int groupCount() const override { return m_groups; }
    void setSampleRate(double rate) override { sampleRate = rate; }
    void noteOn(int channel, int key, int velocity) override
    {
        calls.push_back({Kind::noteOn, now(), channel, key, velocity});
    }
    void noteOff(int channel, int key) override
    {
        calls.push_back({Kind::noteOff, now(), channel, key});
    }
    void allNotesOff() override { calls.push_back({Kind::allNotesOff, now()}); }
    void selectProgram(int channel, int bank, int program) override
    {
        calls.push_back({Kind::selectProgram, now(), channel, -1, 0, bank, program});
    }
    void render(int frames, float **) override { renderedFrames += frames; }

    double now() const { return static_cast<double>(renderedFrames) / sampleRate; }
    std::vector<Call> notes() const
    {
        std::vector<Call> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [](const Call &c) {
            return c.kind == Kind::noteOn || c.kind == Kind::noteOff;
        });
        return out;
    }

    std::vector<Call> calls;
    double sampleRate = 48000.0;
    int64_t renderedFrames = 0;

  private:
    int m_groups;
};

// Timers for tests: work runs when the test moves the clock past its time.
class FakeScheduler {
  public:
    double now = 0.0;

    void schedule(double delay, QObject *context, std::function<void()> work)
    {
        m_pending.push_back({now + std::max(delay, 0.0), m_order++, QPointer<QObject>(context),
                             std::move(work)});
    }
    // Runs everything due up to `time` in time order, moving the clock along.
    void advanceTo(double time)
    {
        for (;;) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                         [](const Pending &a, const Pending &b) {
                                             return a.at != b.at ? a.at < b.at : a.order < b.order;
                                         });
            if (next == m_pending.end() || next->at > time + 1e-12)
                break;
            Pending item = std::move(*next);
            m_pending.erase(next);
            now = std::max(now, item.at);
            if (item.context)
                item.work();
        }
        now = std::max(now, time);
    }
    size_t pending() const { return m_pending.size(); }

  private:
    struct Pending {
        double at;
        uint64_t order;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    std::vector<Pending> m_pending;
    uint64_t m_order = 0;
};

} // namespace orvel::testing
