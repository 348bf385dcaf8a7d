#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace orvel {

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a `kill`, Ctrl+C in the
// terminal) into one call of `quit` on the thread that made this object,
// from its event loop, so the program ends the way its Quit command ends
// it. The signal handler only writes a byte into a pipe; a socket notifier
// on the other end makes the call.
//
// Further termination signals within `grace` of the first belong to the
// same stop and are let be: a logout sends SIGTERM and, at once, SIGHUP,
// and an impatient sender repeats itself, while the quit still writes the
// newest work. One after the grace takes the signal's default action at
// once: a quit that hangs, or an event loop that never gets to it, cannot
// keep the process alive against the sender. A signal the process was
// started ignoring (nohup) stays ignored.
//
// One instance at a time. Its destruction gives the signals back their
// earlier actions.
class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    using Quit = std::function<void(int signal)>;

    // Long enough for the quit's last snapshot of the largest song the
    // program opens, many times over (bench: BM_QuitSnapshot).
    static constexpr std::chrono::milliseconds kQuitGrace{10'000};

    explicit TerminationSignals(Quit quit, QObject *parent = nullptr);
    TerminationSignals(Quit quit, std::chrono::milliseconds grace, QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up; the signals
    // then keep their earlier actions.
    bool isInstalled() const { return m_installed; }

    // "SIGTERM" and so on.
    static const char *signalName(int signal);

    // For the end of the program's event loop: what follows it (its objects
    // going, background work finishing) is the quit too, so the grace holds
    // through it. The handlers stay installed until the process ends, while
    // `quit` is called no more: a first signal from here on begins the
    // grace, and none calls into objects that are going away. The object is
    // kept, never destroyed.
    static void keepThroughTeardown(std::unique_ptr<TerminationSignals> termination);

  private:
    void readRequests();
    // Empties the pipe; the last signal read, 0 for none.
    static int drain();

    Quit m_quit;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
    bool m_quitCalled = false;
};

} // namespace orvel
