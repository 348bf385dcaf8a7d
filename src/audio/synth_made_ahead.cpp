/*
 * Runs the factory on a worker and keeps the result in a future until take() collects it.
 */
#include "audio/synth_made_ahead.h"

#include "audio/midi_synth.h"

namespace orvel {

SynthMadeAhead::SynthMadeAhead(Factory make, int channels) : m_make(std::move(make)), m_channels(channels) {}

SynthMadeAhead::~SynthMadeAhead() = default;

void SynthMadeAhead::start(double sampleRate)
{
    if (m_ahead.valid())
        return;
    m_aheadRate = sampleRate;
    // The worker gets copies of the factory and channel count, so it never touches this object.
    m_ahead = std::async(std::launch::async,
                         [make = m_make, channels = m_channels, sampleRate] { return make(channels, sampleRate); });
}

std::unique_ptr<MIDISynth> SynthMadeAhead::take(double sampleRate)
{
    if (m_ahead.valid()) {
        // get() empties the future, so start() can work again; a synth at another rate is dropped
        // here.
        std::unique_ptr<MIDISynth> made = m_ahead.get();
        if (m_aheadRate == sampleRate)
            return made;
    }
    return m_make(m_channels, sampleRate);
}

} // namespace orvel
