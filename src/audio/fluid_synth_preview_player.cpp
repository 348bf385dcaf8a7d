#include "audio/fluid_synth_preview_player.h"

#include "audio/audio_engine.h"
#include "audio/fluid_midi_synth.h"
#include "audio/playback_plan.h"
#include "audio/preview_source.h"
#include "audio/side_gains.h"
#include "audio/track_mix.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

FluidSynthPreviewPlayer::SynthFactory fluidSynthFactory()
{
    return [](int channels, double sampleRate) -> std::unique_ptr<MIDISynth> {
        const std::optional<QString> soundFont = FluidMIDISynth::findSoundFont();
        if (!soundFont)
            qWarning("[MIDIPreviewPlayer] no General MIDI SoundFont in %s: notes play silently",
                     FluidMIDISynth::kSoundFontFolder);
        return FluidMIDISynth::create(channels, soundFont, sampleRate);
    };
}

} // namespace

FluidSynthPreviewPlayer::FluidSynthPreviewPlayer(Options options, QObject *parent)
    : MIDIPreviewPlayer(parent), m_options(std::move(options)), m_engine(m_options.engine),
      m_synthAhead(m_options.makeSynth ? m_options.makeSynth : fluidSynthFactory(), PreviewSource::kChannels)
{
    if (!m_engine)
        m_engine = std::make_shared<AudioEngine>();
    const double rate = m_options.displayRefreshRate >= 1.0 ? m_options.displayRefreshRate : 60.0;
    m_displayTimer.setTimerType(Qt::PreciseTimer);
    m_displayTimer.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
    QObject::connect(&m_displayTimer, &QTimer::timeout, this, &FluidSynthPreviewPlayer::displayTick);
    m_meterTimer.setInterval(kMeterPollMilliseconds);
    QObject::connect(&m_meterTimer, &QTimer::timeout, this, &FluidSynthPreviewPlayer::pollMeter);
}

FluidSynthPreviewPlayer::~FluidSynthPreviewPlayer()
{
    m_displayTimer.stop();
    m_meterTimer.stop();
    if (m_source) {
        m_engine->removeSource(m_source.get());
        m_source.reset();
    }
}

void FluidSynthPreviewPlayer::ensureSetup()
{
    QString reason;
    if (m_engine->ensureRunning(&reason)) {
        m_outputFailureLogged = false;
    } else if (!m_outputFailureLogged) {
        m_outputFailureLogged = true;
        qWarning("[MIDIPreviewPlayer] audio output failed to start: %s", qUtf8Printable(reason));
    }
    if (m_source || m_synthFailed)
        return;
    std::unique_ptr<MIDISynth> synth = m_synthAhead.take(m_engine->sampleRate());
    if (!synth) {
        // Playback still runs, silently, by the output's clock.
        m_synthFailed = true;
        qWarning("[MIDIPreviewPlayer] FluidSynth could not make a synthesiser: notes play silently");
        return;
    }
    const int program = generalMIDIProgram(instrument());
    for (int channel = 0; channel < PreviewSource::kChannels; ++channel)
        synth->selectProgram(channel, 0, program);
    auto source = std::make_unique<PreviewSource>(std::move(synth));
    source->meter().setEnabled(meteringEnabled());
    if (!m_engine->addSource(source.get())) {
        m_synthFailed = true;
        qWarning("[MIDIPreviewPlayer] the audio output takes no more sources: notes play silently");
        return;
    }
    m_source = std::move(source);
    if (meteringEnabled())
        m_meterTimer.start();
}

void FluidSynthPreviewPlayer::loadInstrument()
{
    if (!m_source)
        return;
    m_source->allNotesOff();
    const int program = generalMIDIProgram(instrument());
    for (int channel = 0; channel < PreviewSource::kChannels; ++channel)
        m_source->selectProgram(channel, 0, program);
}

void FluidSynthPreviewPlayer::instrumentChanged()
{
    loadInstrument();
}

void FluidSynthPreviewPlayer::ensureTrackSamplers(int count)
{
    if (!m_source)
        return;
    const int target = std::clamp(count, 1, kMaxTrackSamplers);
    if (target <= m_trackSamplers)
        return;
    // Every channel holds the instrument since set-up; a new slot only
    // starts playing on its own channel.
    m_trackSamplers = target;
    m_source->setTrackSlotCount(target);
}

void FluidSynthPreviewPlayer::previewNote(int pitch, int velocity, double seconds)
{
    ensureSetup();
    if (!m_source)
        return;
    m_source->playNote(PreviewSource::kSingleNoteChannel, std::clamp(pitch, 0, 127),
                       std::clamp(velocity, 1, 127), std::isfinite(seconds) ? seconds : 0.0);
}

void FluidSynthPreviewPlayer::prepare(const MusicDocument &song)
{
    m_scores.prepare(song);
    if (!m_source && !m_synthFailed)
        m_synthAhead.start(m_engine->sampleRate());
}

void FluidSynthPreviewPlayer::takeBackBlock()
{
    if (!m_source)
        return;
    std::unique_ptr<PreviewSource::Block> old = m_source->exchangeBlock(nullptr);
    if (old)
        m_engine->graph().waitForRenderToLetGo();
}

void FluidSynthPreviewPlayer::stop()
{
    ++m_wrapToken;
    m_displayTimer.stop();
    takeBackBlock();
    if (m_source)
        m_source->allNotesOff();
    setPlaying(false);
}

void FluidSynthPreviewPlayer::play(const MusicDocument &song, int64_t fromTick,
                                   std::optional<int64_t> loopStart,
                                   std::optional<int64_t> loopEnd, bool untilStopped)
{
    if (onWillPlay)
        onWillPlay();
    ensureSetup();
    stop();

    PlaybackPlan plan = PlaybackPlan::cut(*m_scores.scoreOf(song), song,
                                          {fromTick, loopStart, loopEnd, untilStopped});
    m_loopDocument = song;
    m_loopStart = plan.loopStart;
    m_loopEnd = plan.loopEnd;
    m_tempo = plan.tempo;
    ensureTrackSamplers(static_cast<int>(std::min<qsizetype>(song.tracks.size(), kMaxTrackSamplers)));
    m_slotForTrack = std::move(plan.slotForTrack);
    applyMix(song);

    m_startTick = plan.startTick;
    m_endTick = plan.endTick;
    m_beatsPerBar = plan.beatsPerBar;
    auto block = std::make_unique<PreviewSource::Block>();
    block->generation = ++m_generation;
    block->events = std::move(plan.events);
    m_playStartedAt = m_engine->seconds();
    if (m_source)
        m_source->exchangeBlock(std::move(block)); // stop() took the previous one back
    setPlaying(true);
    setPlayheadTick(m_startTick);
    if (metronome)
        metronome->syncBeat(m_startTick, m_tempo.ppq());
    m_displayTimer.start();
}

double FluidSynthPreviewPlayer::elapsedSeconds() const
{
    if (!m_source)
        return m_engine->seconds() - m_playStartedAt;
    // Until the render thread has started the block, playback has not begun.
    if (m_source->startedGeneration() != m_generation)
        return 0.0;
    return m_engine->seconds() - m_source->startedAt();
}

void FluidSynthPreviewPlayer::displayTick()
{
    if (!isPlaying())
        return;
    const int64_t tick = m_tempo.tick(m_startTick, elapsedSeconds());
    setPlayheadTick(tick);
    if (metronome)
        metronome->emitBeatIfNeeded(tick, m_tempo.ppq(), m_beatsPerBar);
    if (m_loopStart && m_loopEnd && tick >= *m_loopEnd && m_loopDocument) {
        const MusicDocument song = *m_loopDocument;
        const int64_t start = *m_loopStart;
        const int64_t end = *m_loopEnd;
        stop();
        const uint64_t token = m_wrapToken;
        QTimer::singleShot(0, this, [this, song, start, end, token] {
            if (token == m_wrapToken)
                play(song, start, start, end, false);
        });
        return;
    }
    if (tick >= m_endTick)
        stop();
}

void FluidSynthPreviewPlayer::applyMix(const MusicDocument &song)
{
    if (m_source) {
        QSet<int> set;
        for (const MusicTrack &track : song.tracks) {
            const int slot = m_slotForTrack.value(track.id, -1);
            if (slot < 0 || slot >= m_trackSamplers)
                continue;
            const TrackMix mix = TrackMix::of(track, song);
            const SideGains sides = sideGains(2, mix.gain, mix.pan);
            m_source->setGroupGains(slot, sides.left, sides.right);
            set.insert(slot);
        }
        // A track that played but is no longer in the song falls silent.
        for (int slot : std::as_const(m_slotForTrack)) {
            if (!set.contains(slot) && slot < m_trackSamplers)
                m_source->setGroupGains(slot, 0.0f, 0.0f);
        }
    }
    if (!m_loopDocument)
        return;
    MusicDocument &loop = *m_loopDocument;
    QList<MusicTrack> kept;
    kept.reserve(loop.tracks.size());
    for (const MusicTrack &track : std::as_const(loop.tracks)) {
        const auto current = std::find_if(song.tracks.cbegin(), song.tracks.cend(),
                                          [&](const MusicTrack &t) { return t.id == track.id; });
        if (current == song.tracks.cend())
            continue;
        MusicTrack copy = track;
        copy.isMuted = current->isMuted;
        copy.isSolo = current->isSolo;
        copy.volume = current->volume;
        copy.pan = current->pan;
        kept.append(std::move(copy));
    }
    loop.tracks = std::move(kept);
}

void FluidSynthPreviewPlayer::meteringChanged()
{
    if (m_source)
        m_source->meter().setEnabled(meteringEnabled());
    if (meteringEnabled()) {
        if (m_source)
            m_meterTimer.start();
        return;
    }
    m_meterTimer.stop();
    setMeterPeak({0.0f, 0.0f});
}

void FluidSynthPreviewPlayer::pollMeter()
{
    OutputMeter::Peaks peaks{};
    if (meteringEnabled() && m_source && m_source->meter().take(peaks))
        setMeterPeak(peaks);
}

} // namespace orvel
