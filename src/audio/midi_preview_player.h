#pragma once

#include "audio/metronome.h"
#include "audio/preview_instrument.h"
#include "model/music_document.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace orvel {

// Note preview and score playback of the song through General MIDI sounds,
// one per application, owned by the application state. Main thread only.
// Observed fields announce a change through propertyChanged, and only a real
// change; onWillPlay and metronome are plain members.
class MIDIPreviewPlayer : public QObject {
    Q_OBJECT

  public:
    enum class Property { instrument, playheadTick, isPlaying, meteringEnabled, meterPeak };

    static constexpr const char *kInstrumentKey = "orvel.previewInstrument";
    // Left and right output peaks, linear, 0...1.
    using Peaks = std::array<float, 2>;

    explicit MIDIPreviewPlayer(QObject *parent = nullptr);

    // Takes the stored choice from `defaults` (missing or unrecognised:
    // piano) and stores every later choice there.
    void restoreInstrument(std::shared_ptr<QSettings> defaults);
    PreviewInstrument instrument() const { return m_instrument; }
    // Stores the raw value on every write, also an unchanged one; a different
    // sound is loaded into every sampler once the player is set up.
    void setInstrument(PreviewInstrument instrument);

    int64_t playheadTick() const { return m_playheadTick; }
    bool isPlaying() const { return m_playing; }

    // Output metering for the mixer: while on, meterPeak follows the preview
    // mix (clicks and takes excluded); off clears it to [0, 0].
    bool meteringEnabled() const { return m_meteringEnabled; }
    void setMeteringEnabled(bool enabled);
    Peaks meterPeak() const { return m_meterPeak; }

    // Stops what plays, calls onWillPlay first, then plays `song` (a copy) from
    // `fromTick`, wrapping from `loopEnd` to `loopStart` when both are given.
    // Without a loop end, playback ends 8 bars after the last note (at least
    // 16 bars), or runs until stopped with `untilStopped`.
    virtual void play(const MusicDocument &song, int64_t fromTick,
                      std::optional<int64_t> loopStart, std::optional<int64_t> loopEnd,
                      bool untilStopped) = 0;
    // The song as it now stands, which a play may soon start from: a
    // player may build ahead, off the window's thread, what it would play.
    virtual void prepare(const MusicDocument &) {}
    // Ends playback and silences every sampler; harmless when nothing plays.
    virtual void stop() = 0;
    // One note on the single-note sampler for `seconds` (pitch held to
    // 0...127, velocity to 1...127).
    virtual void previewNote(int pitch, int velocity, double seconds) = 0;
    // Each track's level and pan from its mute, solo, volume and pan, at once;
    // the stored copy of a looping song follows.
    virtual void applyMix(const MusicDocument &song) = 0;

    // Called at the start of every play, before anything else.
    std::function<void()> onWillPlay;
    // Clicked by score playback; not owned.
    QPointer<Metronome> metronome;

  Q_SIGNALS:
    void propertyChanged(orvel::MIDIPreviewPlayer::Property property);

  protected:
    // After a change of the instrument.
    virtual void instrumentChanged() {}
    // After a change of meteringEnabled.
    virtual void meteringChanged() {}

    void setPlayheadTick(int64_t tick);
    void setPlaying(bool playing);
    void setMeterPeak(Peaks peaks);

  private:
    std::shared_ptr<QSettings> m_defaults;
    PreviewInstrument m_instrument = PreviewInstrument::piano;
    int64_t m_playheadTick = 0;
    bool m_playing = false;
    bool m_meteringEnabled = false;
    Peaks m_meterPeak{0.0f, 0.0f};
};

} // namespace orvel
