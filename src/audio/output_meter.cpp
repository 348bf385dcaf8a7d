/*
 * Gathers per-side peaks over fixed blocks on the render thread and passes them to the main thread
 * through atomics. feed() fills a block across calls, finishBlock() publishes it, and take() spots
 * a new one by its sequence number.
 */
#include "audio/output_meter.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orvel {

void OutputMeter::setEnabled(bool enabled)
{
    if (enabled && !m_enabled.load(std::memory_order_relaxed))
        m_lastWasSilent.store(true, std::memory_order_relaxed);
    m_enabled.store(enabled, std::memory_order_release);
}

void OutputMeter::feed(const float *samples, int frames, int channels)
{
    if (!m_enabled.load(std::memory_order_acquire) || channels < 1)
        return;
    for (int i = 0; i < frames; ++i) {
        const float *frame = samples + static_cast<ptrdiff_t>(i) * channels;
        const float left = std::fabs(frame[0]);
        const float right = channels > 1 ? std::fabs(frame[1]) : left;
        m_left = std::max(m_left, left);
        m_right = std::max(m_right, right);
        // Blocks span calls: with 480 frames per call, the first ends 64 frames into the third.
        if (++m_frames == kBlockFrames)
            finishBlock();
    }
}

void OutputMeter::finishBlock()
{
    const float left = std::min(m_left, 1.0f);
    const float right = std::min(m_right, 1.0f);
    m_left = m_right = 0.0f;
    m_frames = 0;
    const bool silent = std::max(left, right) < kSilence;
    if (silent && m_lastWasSilent.load(std::memory_order_relaxed))
        return;
    m_lastWasSilent.store(silent, std::memory_order_relaxed);
    // Both sides share one atomic word, so a reader cannot pair the left of one block with the
    // right of another.
    const uint64_t bits = uint64_t{std::bit_cast<uint32_t>(left)} << 32 | std::bit_cast<uint32_t>(right);
    m_published.store(bits, std::memory_order_relaxed);
    // Raised after the peaks are stored; the release pairs with the acquire in take(), which then
    // reads these peaks or newer ones.
    m_sequence.fetch_add(1, std::memory_order_release);
}

bool OutputMeter::take(Peaks &peaks)
{
    const uint32_t sequence = m_sequence.load(std::memory_order_acquire);
    if (sequence == m_taken)
        return false;
    m_taken = sequence;
    const uint64_t bits = m_published.load(std::memory_order_relaxed);
    peaks = {std::bit_cast<float>(static_cast<uint32_t>(bits >> 32)),
             std::bit_cast<float>(static_cast<uint32_t>(bits))};
    return true;
}

} // namespace orvel
