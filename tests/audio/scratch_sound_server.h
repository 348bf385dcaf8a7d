#pragma once
// A PulseAudio daemon of the test's own and a recorder on it. The daemon
// runs without its configuration, with a null sink and the native protocol
// only, and with its home and runtime folder in a scratch folder: no
// hardware module loads and the user's own sound server is left alone.
// While it runs, every PulseAudio client of the test process (RtAudio, the
// ALSA pulse plugin) plays into its null sink, and the recorder reads the
// sink's monitor back with parec, noting when each piece arrived.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvel::testing {

class ScratchSoundServer {
  public:
    static constexpr int kRate = 48000;

    ScratchSoundServer();
    // Stops the recorder and the daemon and gives the process its own
    // sound server settings back.
    ~ScratchSoundServer();
    ScratchSoundServer(const ScratchSoundServer &) = delete;
    ScratchSoundServer &operator=(const ScratchSoundServer &) = delete;

    // Whether pulseaudio, pactl and parec are installed.
    static bool programsInstalled();

    // Starts the daemon and points the process's clients at it; false with
    // the reason when it does not answer. After stop() it starts a new
    // daemon on the same socket, as a user's restarted sound server.
    bool start(QString *why);
    // Ends the recorder and the daemon, as a sound server that goes away
    // under its clients; the process's clients stay pointed at its socket.
    void stop();
    // Starts recording the null sink's monitor as stereo float at kRate;
    // false with the reason when no sound arrives. A new recording (after
    // a restart) replaces the one before.
    bool startRecording(QString *why);

    // Seconds of the test's clock, the one the recording is timed on.
    double now() const { return double(m_clock.nsecsElapsed()) / 1e9; }
    // Turns the event loop (which collects the recording) for `seconds`.
    void waitSeconds(double seconds) const;
    // Turns the event loop until `done` holds; false when `seconds` pass
    // first. What the sink hears arrives as parec delivers it, later on a
    // loaded machine, so a test waits for it this way rather than for a
    // fixed time.
    bool waitUntil(const std::function<bool()> &done, double seconds = 30.0) const;
    // Whether the recording reaches the test's clock time `time`.
    bool recordedUntil(double time) const;

    // The recording so far, interleaved stereo.
    const std::vector<float> &recorded() const { return m_samples; }
    // The test's clock time at which a recorded frame was played into the
    // sink: the frame's place in the recording, fixed to the clock by the
    // piece that arrived soonest after being recorded.
    double timeOfFrame(size_t frame) const;
    // The first frame at or after the time whose level on either channel
    // reaches `threshold`; none when there is none in the recording.
    std::optional<size_t> firstFrameAbove(double time, float threshold) const;
    // The last frame before `until` at or above the threshold.
    std::optional<size_t> lastFrameAbove(size_t from, double until, float threshold) const;
    // The peak and the RMS level of one channel over frames [from, to).
    float peak(size_t from, size_t to) const;
    float rms(int channel, size_t from, size_t to) const;

  private:
    void collect();

    QTemporaryDir m_scratch;
    QElapsedTimer m_clock;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_recorder;
    QByteArray m_partial;
    std::vector<float> m_samples;
    // The smallest (arrival time - recorded seconds) over every piece.
    double m_offset = 1e9;
    QByteArray m_previousServer;
    QByteArray m_previousCookie;
    bool m_hadServer = false;
    bool m_hadCookie = false;
    bool m_pointed = false;
};

} // namespace orvel::testing
