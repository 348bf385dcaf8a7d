#pragma once

#include "audio/metronome.h"
#include "audio/synth_made_ahead.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace orvel {

class AudioEngine;
class MIDISynth;
class SynthSource;

// The metronome on a FluidSynth synth of its own: the percussion kit (bank
// 128, program 0) on channel 9, wood blocks 76 (accent) and 77, each stopped
// 0.08 s after it starts by the output's clock. Its synth, made on a worker
// once a song rests (prepare) so that the first click does not wait for the
// SoundFont to load, joins the application's one output at the first click;
// a synth made ahead at a rate the output no longer runs at is made again
// there.
//
// The count-in steps at absolute times from its start, each scheduled anew,
// so a tempo whose interval is no whole number of milliseconds does not
// drift; by default on a Qt::PreciseTimer.
class FluidSynthMetronome final : public Metronome {
    Q_OBJECT

  public:
    using SynthFactory = SynthMadeAhead::Factory;
    // Seconds of a monotonic clock.
    using Clock = std::function<double()>;
    // Runs `step` on the main thread after `seconds`, unless `context` is gone.
    using Schedule = std::function<void(double seconds, QObject *context, std::function<void()> step)>;

    struct Options {
        std::shared_ptr<AudioEngine> engine;
        // None: FluidSynth with the SoundFont FluidMIDISynth::findSoundFont finds.
        SynthFactory makeSynth;
        // None: the steady clock and Qt::PreciseTimer single shots.
        Clock clock;
        Schedule schedule;
    };

    static constexpr int kChannel = 9;
    static constexpr int kAccentKey = 76;
    static constexpr int kBeatKey = 77;
    static constexpr double kClickSeconds = 0.08;
    // Count-in tempi below this click at this tempo (3 s apart).
    static constexpr double kSlowestCountInBPM = 20.0;

    explicit FluidSynthMetronome(Options options, QObject *parent = nullptr);
    ~FluidSynthMetronome() override;

    void startCountIn(int beats, double bpm, std::function<void()> completion) override;
    void stopCountIn() override;
    void click(bool accent) override;
    void prepare() override;

    // Count-in clicks (4; no control changes it, a value below 1 counts as 1).
    int countInBeats() const { return m_countInBeats; }
    void setCountInBeats(int beats) { m_countInBeats = beats; }
    bool isSetup() const { return m_source != nullptr; }
    SynthSource *source() const { return m_source.get(); }

  private:
    void ensureSetup();
    void scheduleStep(uint64_t token, int index);
    void step(uint64_t token, int index);

    Options m_options;
    std::shared_ptr<AudioEngine> m_engine;
    SynthMadeAhead m_synthAhead;
    std::unique_ptr<SynthSource> m_source;
    bool m_synthFailed = false;
    bool m_outputFailureLogged = false;
    int m_countInBeats = kCountInBeats;

    // The running count-in; a new token cancels the steps already scheduled.
    uint64_t m_countInToken = 0;
    double m_countInOrigin = 0.0;
    double m_countInInterval = 0.5;
    int m_countInTotal = 0;
    int m_accentEvery = 4;
    std::function<void()> m_completion;
};

} // namespace orvel
