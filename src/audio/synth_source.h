#pragma once

#include "audio/audio_source.h"
#include "audio/spsc_queue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvel {

class MIDISynth;

// A General MIDI synthesiser as one source of the output. The main thread
// never touches the synth while it renders: it queues commands, which the
// render thread carries out at the start of the next chunk of 64 frames,
// and sets each group's left and right gain through atomics. A timed note's
// note-off is due by the output's clock, so it keeps time with everything
// else the output plays.
class SynthSource : public AudioSource {
  public:
    static constexpr int kChunkFrames = 64;
    static constexpr int kMaxPendingNoteOffs = 256;

    struct Command {
        enum class Kind : uint8_t { noteOn, noteOff, timedNote, allNotesOff, selectProgram };
        Kind kind = Kind::noteOn;
        uint8_t channel = 0;
        uint8_t key = 0;
        uint8_t velocity = 0;
        int16_t bank = 0;
        int16_t program = 0;
        float seconds = 0.0f; // a timed note's length
    };

    explicit SynthSource(std::unique_ptr<MIDISynth> synth);
    ~SynthSource() override;

    // Main thread. False, and nothing queued, when the render thread is too
    // far behind to take more (it never is while the output runs).
    bool send(const Command &command);
    // A note now on `channel`, stopped `seconds` later.
    bool playNote(int channel, int key, int velocity, double seconds);
    bool allNotesOff();
    bool selectProgram(int channel, int bank, int program);

    // Any thread: the level of a group on each side of the mix (1 at first).
    void setGroupGains(int group, float left, float right);
    float groupGain(int group, int side) const;
    int groupCount() const { return m_groups; }

    // The synth itself: for set-up before the source joins the output, and
    // for tests while nothing renders.
    MIDISynth &synth() { return *m_synth; }

    void prepare(double sampleRate) override;
    void render(float *stereo, int frames, double startSeconds) override;

  protected:
    // Render thread, at the start of each chunk with the clock's time there:
    // where a subclass sends what has come due.
    virtual void beginChunk(double seconds) {}
    // Render thread: the source's own mix of one chunk, before it joins the sum.
    virtual void mixedChunk(const float *stereo, int frames) {}

    MIDISynth &renderSynth() { return *m_synth; }

  private:
    struct PendingNoteOff {
        double at = 0.0;
        uint8_t channel = 0;
        uint8_t key = 0;
    };

    void carryOut(const Command &command, double seconds);
    void sendDueNoteOffs(double seconds);
    void addNoteOff(double at, uint8_t channel, uint8_t key);

    std::unique_ptr<MIDISynth> m_synth;
    const int m_groups;
    double m_sampleRate = 48000.0;
    SPSCQueue<Command, 1024> m_commands;
    std::unique_ptr<std::atomic<float>[]> m_gains; // left, right per group
    // Render thread only.
    std::array<PendingNoteOff, kMaxPendingNoteOffs> m_noteOffs{};
    int m_noteOffCount = 0;
    std::vector<float> m_groupSamples;
    std::vector<float *> m_groupBuffers;
    std::vector<float> m_mix;
};

} // namespace orvel
