/*
 * Runs a private PulseAudio daemon, records what is played into its null sink and measures the
 * recording. start() must succeed before startRecording(), because it points PULSE_SERVER at the
 * daemon and the recorder inherits that setting. While the event loop turns, collect() appends the
 * recorder's output to the samples and refines the offset that ties frame numbers to the test's
 * clock. The level and search methods read only what has been collected so far, so a test first
 * waits until the recording reaches the time it asks about.
 */
#include "scratch_sound_server.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <signal.h>
#include <sys/prctl.h>

namespace orvel::testing {
namespace {

const QString kSinkName = QStringLiteral("orvel_test_sink");

// A daemon or recorder whose test died ends with it.
void endWithTheTest()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

ScratchSoundServer::ScratchSoundServer()
{
    // The clock runs on through stop() and start(), so recordings before and after a restart share
    // one time scale.
    m_clock.start();
}

ScratchSoundServer::~ScratchSoundServer()
{
    stop();
    // The environment is put back only if start() changed it. A variable that was unset is removed
    // again, since an empty one is not the same.
    if (m_pointed) {
        if (m_hadServer)
            qputenv("PULSE_SERVER", m_previousServer);
        else
            qunsetenv("PULSE_SERVER");
    }
}

void ScratchSoundServer::stop()
{
    // The recorder is a client of the daemon, so it ends first, while its server still runs. Each
    // process gets 5 s to end by itself before it is killed.
    for (std::unique_ptr<QProcess> *process : {&m_recorder, &m_daemon}) {
        if (!*process || (*process)->state() == QProcess::NotRunning)
            continue;
        (*process)->terminate();
        if (!(*process)->waitForFinished(5'000)) {
            (*process)->kill();
            (*process)->waitForFinished(5'000);
        }
    }
}

bool ScratchSoundServer::programsInstalled()
{
    for (const char *program : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return false;
    }
    return true;
}

bool ScratchSoundServer::start(QString *why)
{
    if (!m_scratch.isValid()) {
        *why = QStringLiteral("no scratch folder");
        return false;
    }
    const QDir scratch(m_scratch.path());
    scratch.mkpath(QStringLiteral("home"));
    scratch.mkpath(QStringLiteral("run"));
    // A runtime folder is its user's alone.
    QFile::setPermissions(scratch.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The path stays the same for the life of this object, which lets clients find a restarted
    // daemon at the address they already have.
    const QString socket = scratch.filePath(QStringLiteral("run/native"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), scratch.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("home/.config")));
    // No session bus to find or start (with a display, D-Bus would start
    // one of its own), and no X11 to announce the server on.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + scratch.filePath(QStringLiteral("no-bus")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("PULSE_SERVER"));

    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessEnvironment(environment);
    // Both channels are merged so that the daemon's log, sent to stderr, can be quoted when it
    // does not answer.
    m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    // Linux sends the parent-death signal when the thread that started the child ends, so start()
    // belongs on a thread that outlives the daemon.
    m_daemon->setChildProcessModifier(endWithTheTest);
    // Run as root (a CI container) the daemon only warns: --system is for
    // a machine-wide server under its own user, not for a private one.
    m_daemon->start(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                     QStringLiteral("--log-target=stderr"),
                     QStringLiteral("-L"),
                     QStringLiteral("module-null-sink sink_name=%1 rate=%2").arg(kSinkName).arg(kRate),
                     QStringLiteral("-L"),
                     QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket)});
    // This tells only that the process runs; whether its socket answers is found out by the loop
    // below.
    if (!m_daemon->waitForStarted(10'000)) {
        *why = QStringLiteral("pulseaudio did not start: ") + m_daemon->errorString();
        return false;
    }

    const QString server = QStringLiteral("unix:") + socket;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                    {QStringLiteral("--server=") + server, QStringLiteral("info")});
        // The exit code means something only after a normal exit, so that is checked first.
        if (probe.waitForFinished(5'000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            break;
        // A daemon that has ended will not answer any more, so there is no point in waiting out
        // the 20 s.
        if (m_daemon->state() == QProcess::NotRunning || waited.elapsed() > 20'000) {
            *why = QStringLiteral("pulseaudio does not answer: ") +
                   QString::fromLocal8Bit(m_daemon->readAll());
            return false;
        }
        QTest::qWait(100);
    }

    // Only the first start saves the old setting. A restart would otherwise save this daemon's own
    // socket as the one to give back.
    if (!m_pointed) {
        m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        m_previousServer = qgetenv("PULSE_SERVER");
        m_pointed = true;
    }
    qputenv("PULSE_SERVER", server.toLocal8Bit());
    return true;
}

bool ScratchSoundServer::startRecording(QString *why)
{
    m_samples.clear();
    m_partial.clear();
    // Larger than any real difference between arrival and recorded time, so the first piece sets
    // the offset.
    m_offset = 1e9;
    m_recorder = std::make_unique<QProcess>();
    m_recorder->setChildProcessModifier(endWithTheTest);
    QObject::connect(m_recorder.get(), &QProcess::readyReadStandardOutput,
                     [this] { collect(); });
    m_recorder->start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                      {QStringLiteral("--device=") + kSinkName + QStringLiteral(".monitor"),
                       QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(kRate),
                       QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=10"),
                       QStringLiteral("--raw")});
    QElapsedTimer waited;
    waited.start();
    // Waits for 9600 samples, which is 4800 stereo frames or 0.1 s. Only the count matters, so
    // silence serves as well.
    while (m_samples.size() < size_t(2 * kRate / 10)) {
        if (m_recorder->state() == QProcess::NotRunning || waited.elapsed() > 10'000) {
            *why = QStringLiteral("parec records nothing: ") +
                   QString::fromLocal8Bit(m_recorder->readAllStandardError());
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

void ScratchSoundServer::collect()
{
    // Taken before the reading and copying, so that their time does not count as delay.
    const double arrived = now();
    m_partial += m_recorder->readAllStandardOutput();
    const qsizetype frameBytes = 2 * qsizetype(sizeof(float));
    // A read can end inside a frame. Of 20 bytes, two frames of 8 are taken and 4 bytes wait in
    // m_partial; dropping them would shift every later sample.
    const qsizetype whole = m_partial.size() / frameBytes * frameBytes;
    const size_t before = m_samples.size();
    m_samples.resize(before + size_t(whole) / sizeof(float));
    std::memcpy(m_samples.data() + before, m_partial.constData(), size_t(whole));
    m_partial.remove(0, whole);
    const double recordedSeconds = double(m_samples.size() / 2) / kRate;
    // Delay can only make the difference larger, so the smallest is the closest. If 0.1 s of sound
    // is in at 2.13 s and 0.2 s at 2.25 s, the differences are 2.03 and 2.05, and 2.03 stays. A
    // frame's time can therefore move earlier as more arrives, but not later.
    m_offset = std::min(m_offset, arrived - recordedSeconds);
}

void ScratchSoundServer::waitSeconds(double seconds) const
{
    QTest::qWait(int(seconds * 1000));
}

bool ScratchSoundServer::waitUntil(const std::function<bool()> &done, double seconds) const
{
    return QTest::qWaitFor(done, int(seconds * 1000));
}

bool ScratchSoundServer::recordedUntil(double time) const
{
    // Without samples the offset is still 1e9 and any ordinary time would seem reached, hence the
    // check for an empty recording.
    return !m_samples.empty() && timeOfFrame(m_samples.size() / 2) >= time;
}

double ScratchSoundServer::timeOfFrame(size_t frame) const
{
    return double(frame) / kRate + m_offset;
}

std::optional<size_t> ScratchSoundServer::firstFrameAbove(double time, float threshold) const
{
    // The inverse of timeOfFrame(), rounded up so that no frame before the time is taken: with an
    // offset of 2.03, time 2.53 gives frame 24000.
    const double first = std::ceil((time - m_offset) * kRate);
    // A time before the recording gives a negative number, which must not be converted to size_t;
    // the search then begins at frame 0.
    for (size_t frame = first > 0 ? size_t(first) : 0; 2 * frame + 1 < m_samples.size(); ++frame) {
        if (std::abs(m_samples[2 * frame]) >= threshold || std::abs(m_samples[2 * frame + 1]) >= threshold)
            return frame;
    }
    return std::nullopt;
}

std::optional<size_t> ScratchSoundServer::lastFrameAbove(size_t from, double until, float threshold) const
{
    const double end = std::floor((until - m_offset) * kRate);
    std::optional<size_t> last;
    // The end stays a double, so a negative one ends the loop at once. The search goes on through
    // quiet stretches, since a later frame may be loud again.
    for (size_t frame = from; double(frame) < end && 2 * frame + 1 < m_samples.size(); ++frame) {
        if (std::abs(m_samples[2 * frame]) >= threshold || std::abs(m_samples[2 * frame + 1]) >= threshold)
            last = frame;
    }
    return last;
}

float ScratchSoundServer::peak(size_t from, size_t to) const
{
    float peak = 0.0f;
    // Runs over interleaved samples, so the peak is that of both channels together; a range with
    // no samples gives 0.
    for (size_t i = 2 * from; i < 2 * to && i < m_samples.size(); ++i)
        peak = std::max(peak, std::abs(m_samples[i]));
    return peak;
}

float ScratchSoundServer::rms(int channel, size_t from, size_t to) const
{
    double sum = 0.0;
    size_t count = 0;
    // The channel is 0 or 1, an offset within the frame. Only frames that exist are counted, so a
    // range reaching past the recording is averaged over the recorded part.
    for (size_t frame = from; frame < to && 2 * frame + 1 < m_samples.size(); ++frame, ++count) {
        const double s = m_samples[2 * frame + size_t(channel)];
        sum += s * s;
    }
    return count ? float(std::sqrt(sum / double(count))) : 0.0f;
}

} // namespace orvel::testing
