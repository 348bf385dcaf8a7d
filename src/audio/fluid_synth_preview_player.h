#pragma once

#include "audio/midi_preview_player.h"
#include "audio/playback_score_keeper.h"
#include "audio/playback_tempo_map.h"
#include "audio/synth_made_ahead.h"

#include <QHash>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

class AudioEngine;
class MIDISynth;
class PreviewSource;

// The note-preview player on FluidSynth: one synth whose 64 track slots and
// single-note sampler are channels (and stereo groups) of their own, summed
// into the application's one output with each track's gain and pan.
//
// Set-up happens at the first preview or play: the synth, made with the
// General MIDI SoundFont on a worker once a song rests (prepare) so that the
// first note clicked does not wait for the SoundFont to load, joins the
// output; a synth made ahead at a rate the output no longer runs at is made
// again there. Every preview and play also
// asks the output to run, which retries a failed sound device at most every
// 5 seconds and otherwise runs silently on the null output.
//
// Playback: the song's events are built ahead off the window's thread
// (prepare, PlaybackScoreKeeper); play() cuts them at its start and hands
// them to the render thread as one block; the render thread sends each
// event when the output's clock reaches it, and the playhead (displayTick,
// at the screen's refresh rate) reads the same clock.
class FluidSynthPreviewPlayer final : public MIDIPreviewPlayer {
    Q_OBJECT

  public:
    // Makes the synth of `channels` channels at `sampleRate`; none when it
    // cannot.
    using SynthFactory = SynthMadeAhead::Factory;

    struct Options {
        std::shared_ptr<AudioEngine> engine;
        // None: FluidSynth with the SoundFont FluidMIDISynth::findSoundFont finds.
        SynthFactory makeSynth;
        // Frames per second of the playhead; below 1 counts as 60.
        double displayRefreshRate = 60.0;
    };

    static constexpr int kMaxTrackSamplers = 64;
    static constexpr int kMeterPollMilliseconds = 15;

    explicit FluidSynthPreviewPlayer(Options options, QObject *parent = nullptr);
    ~FluidSynthPreviewPlayer() override;

    void play(const MusicDocument &song, int64_t fromTick, std::optional<int64_t> loopStart,
              std::optional<int64_t> loopEnd, bool untilStopped) override;
    void prepare(const MusicDocument &song) override;
    void stop() override;
    void previewNote(int pitch, int velocity, double seconds) override;
    void applyMix(const MusicDocument &song) override;

    // One frame of the playhead: moves it, clicks the metronome, wraps the
    // loop and ends playback at its end tick. The display timer calls it.
    void displayTick();

    // The synth is made and joined to the output.
    bool isSetup() const { return m_source != nullptr; }
    // Makes sure min(max(count, 1), 64) track samplers play on their own slot;
    // never fewer than before. Nothing before set-up.
    void ensureTrackSamplers(int count);
    int trackSamplerCount() const { return m_trackSamplers; }
    const QHash<QUuid, int> &slotForTrack() const { return m_slotForTrack; }
    // The song each loop pass plays; its mix follows applyMix.
    const std::optional<MusicDocument> &loopDocument() const { return m_loopDocument; }
    int64_t endTick() const { return m_endTick; }
    int64_t metronomeBeatsPerBar() const { return m_beatsPerBar; }
    std::optional<int64_t> loopStartTick() const { return m_loopStart; }
    std::optional<int64_t> loopEndTick() const { return m_loopEnd; }
    // The synth's source (tests read its gains and meter); none before set-up.
    PreviewSource *source() const { return m_source.get(); }
    const PlaybackScoreKeeper &scores() const { return m_scores; }

  protected:
    void instrumentChanged() override;
    void meteringChanged() override;

  private:
    void ensureSetup();
    void loadInstrument();
    void takeBackBlock();
    double elapsedSeconds() const;
    void pollMeter();

    Options m_options;
    std::shared_ptr<AudioEngine> m_engine;
    SynthMadeAhead m_synthAhead;
    std::unique_ptr<PreviewSource> m_source;
    bool m_synthFailed = false;
    bool m_outputFailureLogged = false;
    int m_trackSamplers = 0;
    QHash<QUuid, int> m_slotForTrack;

    PlaybackTempoMap m_tempo;
    uint64_t m_generation = 0;
    double m_playStartedAt = 0.0; // the clock at play, when there is no synth
    int64_t m_startTick = 0;
    int64_t m_endTick = 0;
    std::optional<int64_t> m_loopStart;
    std::optional<int64_t> m_loopEnd;
    std::optional<MusicDocument> m_loopDocument;
    int64_t m_beatsPerBar = 4;
    // A loop wrap passes through one turn of the event loop; any other stop
    // or play meanwhile cancels it.
    uint64_t m_wrapToken = 0;

    QTimer m_displayTimer;
    QTimer m_meterTimer;
    PlaybackScoreKeeper m_scores;
};

} // namespace orvel
