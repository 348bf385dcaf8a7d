/*
 * Keeps one graph pulled by either the sound device or the fallback output, and moves it between
 * them. ensureRunning tries the device and otherwise starts the fallback; a device failure comes
 * back through a queued call and ends in the same fallback. The graph's rate may change only while
 * nothing pulls it, so each switch closes or opens an output first, then sets the rate, then
 * starts.
 */
#include "audio/audio_engine.h"

#include "audio/audio_output.h"
#include "audio/null_audio_output.h"
#include "audio/rtaudio_output.h"

#include <QDebug>
#include <QObject>

namespace orvel {

AudioEngine::AudioEngine()
    : AudioEngine([] { return std::make_unique<RtAudioOutput>(); },
                  std::make_unique<NullAudioOutput>(), &NullAudioOutput::steadySeconds)
{
}

AudioEngine::AudioEngine(OutputFactory device, std::unique_ptr<AudioOutput> fallback, Clock clock)
    : m_mainThread(std::make_unique<QObject>()), m_makeDevice(std::move(device)),
      m_fallback(std::move(fallback)), m_clock(std::move(clock))
{
}

AudioEngine::~AudioEngine()
{
    if (m_device)
        m_device->close();
    if (m_fallback)
        m_fallback->close();
}

bool AudioEngine::isDeviceRunning() const
{
    return m_device && m_device->isRunning();
}

bool AudioEngine::isRunning() const
{
    return isDeviceRunning() || (m_fallback && m_fallback->isRunning());
}

bool AudioEngine::ensureRunning(QString *reason)
{
    if (isDeviceRunning())
        return true;
    if (m_device)
        dropStoppedDevice(); // its failure is not handed over yet
    const double now = m_clock();
    // With a last attempt at 10.0 s, a call at 14.9 s stays on the fallback and repeats the old
    // reason, while one at 15.0 s tries the device again. A lost device skips this wait.
    if (!m_deviceLost && m_lastAttempt && now - *m_lastAttempt < kRetrySeconds) {
        runFallback();
        if (reason)
            *reason = m_lastReason;
        return false;
    }
    m_lastAttempt = now;

    std::unique_ptr<AudioOutput> device = m_makeDevice ? m_makeDevice() : nullptr;
    QString why = QStringLiteral("no sound device");
    if (device && device->open(&why)) {
        // The device's clock takes over from the fallback's where it stopped.
        if (m_fallback)
            m_fallback->close();
        m_graph.setSampleRate(device->sampleRate());
        QObject *mainThread = m_mainThread.get();
        device->setFailureHandler([this, mainThread] {
            // A hand-over still queued when the engine goes is dropped with
            // its context object.
            QMetaObject::invokeMethod(mainThread, [this] { deviceFailed(); }, Qt::QueuedConnection);
        });
        // The device is kept only once it has started. If the start fails, the fallback closed
        // above is opened again by runFallback, which also restores its own rate.
        if (device->start(m_graph, &why)) {
            m_device = std::move(device);
            m_lastReason.clear();
            m_deviceLost = false;
            return true;
        }
        device->close();
    }
    m_lastReason = why;
    runFallback();
    if (reason)
        *reason = why;
    return false;
}

void AudioEngine::deviceFailed()
{
    // A device that has been replaced, or closed since, has nothing to hand over.
    if (!m_device || m_device->isRunning())
        return;
    dropStoppedDevice();
    runFallback();
}

void AudioEngine::dropStoppedDevice()
{
    // The device failed while running: its clock stopped with it.
    m_device->close();
    m_device.reset();
    m_lastReason = QStringLiteral("the device stopped");
    m_deviceLost = true;
    qWarning().noquote() << QStringLiteral("[AudioEngine] ⚠ the sound device stopped: sound goes "
                                           "on silently until a later play opens it again");
}

void AudioEngine::runFallback()
{
    if (!m_fallback || m_fallback->isRunning())
        return;
    QString ignored;
    if (m_fallback->open(&ignored)) {
        // Set between open and start, while nothing renders, so the sources are prepared at this
        // rate before the first block.
        m_graph.setSampleRate(m_fallback->sampleRate());
        m_fallback->start(m_graph, &ignored);
    }
}

} // namespace orvel
