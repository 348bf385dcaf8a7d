#include "audio/preview_source.h"

#include "audio/midi_synth.h"

namespace orvel {

PreviewSource::PreviewSource(std::unique_ptr<MIDISynth> synth) : SynthSource(std::move(synth)) {}

PreviewSource::~PreviewSource()
{
    delete m_block.exchange(nullptr);
}

std::unique_ptr<PreviewSource::Block> PreviewSource::exchangeBlock(std::unique_ptr<Block> block)
{
    // Sequentially consistent, as beginChunk()'s load of the block: the two
    // pair with the render epoch, so that a block the render thread still
    // reads is one AudioGraph::waitForRenderToLetGo() waits for.
    return std::unique_ptr<Block>(m_block.exchange(block.release(), std::memory_order_seq_cst));
}

void PreviewSource::beginChunk(double seconds)
{
    // Sequentially consistent, pairing with exchangeBlock() across the
    // render epoch: a chunk reads either the new block or one the main
    // thread waits for before it frees it.
    const Block *block = m_block.load(std::memory_order_seq_cst);
    if (!block)
        return;
    if (block->generation != m_generation) {
        m_generation = block->generation;
        m_next = 0;
        m_start = seconds;
        m_startedAt.store(seconds, std::memory_order_relaxed);
        m_startedGeneration.store(m_generation, std::memory_order_release);
    }
    const double elapsed = seconds - m_start;
    const int slots = m_trackSlots.load(std::memory_order_relaxed);
    MIDISynth &synth = renderSynth();
    while (m_next < block->events.size() && block->events[m_next].time <= elapsed) {
        const AudioEvent &event = block->events[m_next++];
        const int channel = event.slot >= 0 && event.slot < slots ? event.slot : kSingleNoteChannel;
        if (event.isNoteOn)
            synth.noteOn(channel, event.pitch, event.velocity);
        else
            synth.noteOff(channel, event.pitch);
    }
}

void PreviewSource::mixedChunk(const float *stereo, int frames)
{
    m_meter.feed(stereo, frames, 2);
}

} // namespace orvel
