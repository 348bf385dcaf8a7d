#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

namespace orvel {

// The click during score playback and the count-in before real-time
// recording; one per application, owned by the application state. Main
// thread only. Observed fields announce a change through propertyChanged,
// and only a real change.
//
// Beat clicks: the preview player calls syncBeat() when it starts playing and
// emitBeatIfNeeded() on every frame of its playhead; a beat is a quarter note
// counted from tick 0 of the song, whatever the signature's denominator.
class Metronome : public QObject {
    Q_OBJECT

  public:
    enum class Property { isEnabled, isCountingIn, countInRemaining };

    // Velocity of every click at the fixed volume 0.7.
    static constexpr double kVolume = 0.7;
    // Count-in clicks before recording.
    static constexpr int kCountInBeats = 4;

    explicit Metronome(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isCountingIn() const { return m_countingIn; }
    // Clicks still to come after the last one heard.
    int countInRemaining() const { return m_countInRemaining; }

    // Stops a running count-in, then clicks countInBeats times 60 / max(bpm, 20)
    // seconds apart, the first at once, accenting every click whose index is a
    // multiple of `beats` (at least 1); `completion` runs on the main thread one
    // interval after the last click, unless the count-in is stopped or replaced.
    // Clicks whether or not the metronome is enabled.
    virtual void startCountIn(int beats, double bpm, std::function<void()> completion) = 0;
    // Ends a running count-in at once; its completion never runs.
    virtual void stopCountIn() = 0;
    // One click now: an accent (high wood block) or a plain beat.
    virtual void click(bool accent) = 0;
    // Readies the click's sound ahead of its first use, off the window's
    // thread where it can; called whenever a song rests, so each call after
    // the first costs nothing.
    virtual void prepare() {}

    // Prepares beat clicks for playback from `startTick`: the beat under the
    // start clicks at the first frame, also in the middle of a beat.
    void syncBeat(int64_t startTick, int64_t ticksPerBeat);
    // Clicks the newest beat reached since the last click (beats skipped
    // between two frames are not caught up), accented on the first beat of a
    // bar of `beatsPerBar` (at least 1). Nothing while disabled.
    void emitBeatIfNeeded(int64_t tick, int64_t ticksPerBeat, int64_t beatsPerBar);
    int64_t lastEmittedBeat() const { return m_lastEmittedBeat; }

    // The note velocity of a click at `volume` (0...1).
    static int clickVelocity(double volume);

  Q_SIGNALS:
    void propertyChanged(orvel::Metronome::Property property);

  protected:
    void setCountingIn(bool countingIn);
    void setCountInRemaining(int remaining);

  private:
    bool m_enabled = false;
    bool m_countingIn = false;
    int m_countInRemaining = 0;
    int64_t m_lastEmittedBeat = -1;
};

} // namespace orvel
