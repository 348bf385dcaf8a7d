#include "audio/fluid_synth_metronome.h"

#include "audio/audio_engine.h"
#include "audio/fluid_midi_synth.h"
#include "audio/null_audio_output.h"
#include "audio/synth_source.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

// Channels come in sixteens; the click's channel 9 needs the first ten.
constexpr int kSynthChannels = 16;

FluidSynthMetronome::SynthFactory fluidSynthClickFactory()
{
    return [](int channels, double sampleRate) -> std::unique_ptr<MIDISynth> {
        return FluidMIDISynth::create(channels, FluidMIDISynth::findSoundFont(), sampleRate);
    };
}

} // namespace

FluidSynthMetronome::FluidSynthMetronome(Options options, QObject *parent)
    : Metronome(parent), m_options(std::move(options)), m_engine(m_options.engine),
      m_synthAhead(m_options.makeSynth ? m_options.makeSynth : fluidSynthClickFactory(), kSynthChannels)
{
    if (!m_engine)
        m_engine = std::make_shared<AudioEngine>();
    if (!m_options.clock)
        m_options.clock = &NullAudioOutput::steadySeconds;
    if (!m_options.schedule) {
        m_options.schedule = [](double seconds, QObject *context, std::function<void()> step) {
            const int milliseconds = static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000.0));
            QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(step));
        };
    }
}

FluidSynthMetronome::~FluidSynthMetronome()
{
    ++m_countInToken;
    if (m_source)
        m_engine->removeSource(m_source.get());
}

void FluidSynthMetronome::ensureSetup()
{
    QString reason;
    if (m_engine->ensureRunning(&reason)) {
        m_outputFailureLogged = false;
    } else if (!m_outputFailureLogged) {
        m_outputFailureLogged = true;
        qWarning("[Metronome] audio output failed to start: %s", qUtf8Printable(reason));
    }
    if (m_source || m_synthFailed)
        return;
    std::unique_ptr<MIDISynth> synth = m_synthAhead.take(m_engine->sampleRate());
    if (!synth) {
        m_synthFailed = true;
        return;
    }
    synth->selectProgram(kChannel, 128, 0);
    auto source = std::make_unique<SynthSource>(std::move(synth));
    if (!m_engine->addSource(source.get())) {
        m_synthFailed = true;
        return;
    }
    m_source = std::move(source);
}

void FluidSynthMetronome::prepare()
{
    if (!m_source && !m_synthFailed)
        m_synthAhead.start(m_engine->sampleRate());
}

void FluidSynthMetronome::click(bool accent)
{
    ensureSetup();
    if (m_source)
        m_source->playNote(kChannel, accent ? kAccentKey : kBeatKey, clickVelocity(kVolume),
                           kClickSeconds);
}

void FluidSynthMetronome::startCountIn(int beats, double bpm, std::function<void()> completion)
{
    stopCountIn();
    ensureSetup();
    m_countInTotal = std::max(m_countInBeats, 1);
    setCountingIn(true);
    setCountInRemaining(m_countInTotal);
    // Below 20 BPM, and for a tempo that is not a number, 3 s apart.
    m_countInInterval = 60.0 / (bpm >= kSlowestCountInBPM ? bpm : kSlowestCountInBPM);
    m_accentEvery = std::max(beats, 1);
    m_completion = std::move(completion);
    m_countInOrigin = m_options.clock();
    const uint64_t token = m_countInToken;
    m_options.schedule(0.0, this, [this, token] {
        if (token != m_countInToken)
            return;
        click(true);
        setCountInRemaining(m_countInTotal - 1);
        scheduleStep(token, 1);
    });
}

void FluidSynthMetronome::scheduleStep(uint64_t token, int index)
{
    const double due = m_countInOrigin + index * m_countInInterval;
    m_options.schedule(due - m_options.clock(), this, [this, token, index] { step(token, index); });
}

void FluidSynthMetronome::step(uint64_t token, int index)
{
    if (token != m_countInToken)
        return;
    if (index >= m_countInTotal) {
        ++m_countInToken;
        setCountingIn(false);
        setCountInRemaining(0);
        if (std::function<void()> done = std::exchange(m_completion, nullptr))
            done();
        return;
    }
    click(index % m_accentEvery == 0);
    setCountInRemaining(m_countInTotal - index - 1);
    scheduleStep(token, index + 1);
}

void FluidSynthMetronome::stopCountIn()
{
    ++m_countInToken;
    m_completion = nullptr;
    setCountingIn(false);
    setCountInRemaining(0);
}

} // namespace orvel
