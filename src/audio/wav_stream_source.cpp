/*
 * Adds the frames of a ring buffer to the output and keeps count of them for position and meters.
 * The render side and the controlling side share only atomics and the ring, so render() takes no
 * lock of its own. A take is finished once the end is marked and the ring has run dry.
 */
#include "audio/wav_stream_source.h"

#include "audio/audio_graph.h"

#include <algorithm>
#include <cmath>

namespace orvel {

// Allocated once for the largest block, so render() never allocates; it must not be asked for more
// than kMaxBlockFrames.
WAVStreamSource::WAVStreamSource() : m_scratch(static_cast<size_t>(AudioGraph::kMaxBlockFrames) * 2)
{
    for (int c = 0; c < 2; ++c) {
        m_peak[c].store(0.0f);
        m_sumOfSquares[c].store(0.0);
    }
}

void WAVStreamSource::restart()
{
    m_ring.reset();
    m_endOfStream.store(false);
    m_finished.store(false);
    m_played.store(0);
    // The result is dropped on purpose: levels of the old stream must not count for the new one.
    takeLevels();
}

void WAVStreamSource::setMeteredChannels(int channels)
{
    takeLevels();
    m_metered.store(std::clamp(channels, 0, 2), std::memory_order_release);
}

WAVStreamSource::Levels WAVStreamSource::takeLevels()
{
    Levels levels;
    for (int c = 0; c < 2; ++c) {
        // Exchange reads and clears in one step, so no value added in between is lost. The fields
        // are taken one after another, though, so a block rendered meanwhile may be split between
        // two takes.
        levels.peak[c] = m_peak[c].exchange(0.0f);
        levels.sumOfSquares[c] = m_sumOfSquares[c].exchange(0.0);
    }
    levels.frames = m_meteredFrames.exchange(0);
    return levels;
}

void WAVStreamSource::prepare(double sampleRate)
{
    // The first rate ever set is not a change, since 0 stands for none yet.
    const bool changed = m_sampleRate != 0.0 && sampleRate != m_sampleRate;
    m_sampleRate = sampleRate;
    if (changed && onRateChange)
        onRateChange(sampleRate);
}

void WAVStreamSource::render(float *stereo, int frames, double)
{
    // Sequentially consistent, pairing with setActive(false) across the
    // render epoch: a block either sees the hold or is waited for by it.
    if (!m_active.load(std::memory_order_seq_cst) || m_finished.load(std::memory_order_relaxed))
        return;
    const size_t got = m_ring.read(m_scratch.data(), static_cast<size_t>(frames));
    for (size_t i = 0; i < 2 * got; ++i)
        stereo[i] += m_scratch[i];
    m_played.fetch_add(static_cast<int64_t>(got), std::memory_order_release);

    const int metered = m_metered.load(std::memory_order_acquire);
    for (int c = 0; c < metered; ++c) {
        float peak = 0.0f;
        double sum = 0.0;
        for (size_t i = 0; i < got; ++i) {
            const float sample = m_scratch[2 * i + static_cast<size_t>(c)];
            peak = std::max(peak, std::fabs(sample));
            sum += static_cast<double>(sample) * sample;
        }
        float held = m_peak[c].load(std::memory_order_relaxed);
        // A failed exchange reloads `held`, so the loop retries against the current value, even if
        // takeLevels() has just cleared it.
        while (peak > held && !m_peak[c].compare_exchange_weak(held, peak)) {
        }
        m_sumOfSquares[c].fetch_add(sum);
    }
    if (metered > 0)
        m_meteredFrames.fetch_add(static_cast<int64_t>(got));

    // A short read alone only means the reader is behind. The ring is checked again after the end
    // mark, because the last frames may have arrived since the read: if 100 of 512 came and 50
    // more followed with the mark, the next block plays those.
    if (got < static_cast<size_t>(frames) && m_endOfStream.load(std::memory_order_acquire) &&
        m_ring.readable() == 0)
        m_finished.store(true, std::memory_order_release);
}

} // namespace orvel
