#pragma once

#include "audio/audio_event.h"
#include "audio/output_meter.h"
#include "audio/synth_source.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvel {

// The note-preview player's synth as a source of the output: track slot i
// plays on channel and group i (0...63), the single-note sampler on channel
// 64. Score playback arrives as an immutable block of events, swapped in by
// an atomic pointer; the render thread starts it at the first chunk after
// the swap, sends each event when the clock reaches it, and tells the main
// thread at what clock time it started, so the playhead reads the same clock.
class PreviewSource final : public SynthSource {
  public:
    static constexpr int kTrackSlots = 64;
    static constexpr int kSingleNoteChannel = 64;
    static constexpr int kChannels = 65;

    struct Block {
        uint64_t generation = 0;
        std::vector<AudioEvent> events;
    };

    explicit PreviewSource(std::unique_ptr<MIDISynth> synth);
    ~PreviewSource() override;

    // Main thread: hands a block over (none: playback ends) and returns the
    // block it replaces. The render thread may still be reading the returned
    // block until AudioGraph::waitForRenderToLetGo() returns.
    std::unique_ptr<Block> exchangeBlock(std::unique_ptr<Block> block);

    // The generation of the block the render thread has started, and the
    // clock's time when it did.
    uint64_t startedGeneration() const { return m_startedGeneration.load(std::memory_order_acquire); }
    double startedAt() const { return m_startedAt.load(std::memory_order_relaxed); }

    // Slots below this play on their own channel; others on the single-note
    // channel.
    void setTrackSlotCount(int count) { m_trackSlots.store(count, std::memory_order_relaxed); }
    int trackSlotCount() const { return m_trackSlots.load(std::memory_order_relaxed); }

    OutputMeter &meter() { return m_meter; }

  protected:
    void beginChunk(double seconds) override;
    void mixedChunk(const float *stereo, int frames) override;

  private:
    std::atomic<Block *> m_block{nullptr};
    std::atomic<uint64_t> m_startedGeneration{0};
    std::atomic<double> m_startedAt{0.0};
    std::atomic<int> m_trackSlots{0};
    OutputMeter m_meter;
    // Render thread only.
    uint64_t m_generation = 0;
    size_t m_next = 0;
    double m_start = 0.0;
};

} // namespace orvel
