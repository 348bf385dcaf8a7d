#include "audio/audio_graph.h"

#include "audio/audio_source.h"

#include <algorithm>
#include <thread>

namespace orvel {

AudioGraph::AudioGraph(double sampleRate) : m_sampleRate(sampleRate) {}

bool AudioGraph::addSource(AudioSource *source)
{
    if (!source)
        return false;
    for (const auto &slot : m_sources) {
        if (slot.load() == source)
            return false;
    }
    for (auto &slot : m_sources) {
        if (slot.load() == nullptr) {
            source->prepare(m_sampleRate);
            slot.store(source);
            return true;
        }
    }
    return false;
}

void AudioGraph::removeSource(AudioSource *source)
{
    for (auto &slot : m_sources) {
        AudioSource *expected = source;
        slot.compare_exchange_strong(expected, nullptr);
    }
    waitForRenderToLetGo();
}

void AudioGraph::setSampleRate(double rate)
{
    if (!(rate > 0.0) || rate == m_sampleRate)
        return;
    m_secondsAtRateChange = m_seconds.load();
    m_framesAtRate = 0;
    m_sampleRate = rate;
    for (const auto &slot : m_sources) {
        if (AudioSource *source = slot.load())
            source->prepare(rate);
    }
}

void AudioGraph::render(float *stereo, int frames)
{
    while (frames > 0) {
        const int block = std::min(frames, kMaxBlockFrames);
        renderBlock(stereo, block);
        stereo += 2 * block;
        frames -= block;
    }
}

std::vector<float> AudioGraph::render(int frames)
{
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2);
    render(out.data(), std::max(frames, 0));
    return out;
}

void AudioGraph::renderBlock(float *stereo, int frames)
{
    // Odd: a block is in progress. Sequentially consistent, as are the
    // waits' loads and the stores and loads of what the waits hand over
    // (a take player's hold, a preview's block): a block that begins after
    // such a store sees it, one that began before is waited for.
    m_renderEpoch.fetch_add(1, std::memory_order_seq_cst);
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    const double start = m_seconds.load(std::memory_order_relaxed);
    for (const auto &slot : m_sources) {
        if (AudioSource *source = slot.load())
            source->render(stereo, frames, start);
    }
    m_framesAtRate += frames;
    m_seconds.store(m_secondsAtRateChange + static_cast<double>(m_framesAtRate) / m_sampleRate,
                    std::memory_order_release);
    m_renderEpoch.fetch_add(1);
}

void AudioGraph::waitForRenderToLetGo() const
{
    const uint64_t epoch = m_renderEpoch.load();
    if ((epoch & 1) == 0)
        return;
    while (m_renderEpoch.load() == epoch)
        std::this_thread::yield();
}

} // namespace orvel
