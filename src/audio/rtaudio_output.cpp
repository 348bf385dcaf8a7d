#include "audio/rtaudio_output.h"

#include "audio/audio_graph.h"
#include "audio/null_audio_output.h"
#include "base/signal_stack.h"

#include <RtAudio.h>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace orvel {
namespace {

// Once a stream is open RtAudio reports its errors to a plain function
// instead of throwing them on the audio thread. The started output registers
// itself here; a start on the main thread collects the text.
std::atomic<RtAudioOutput *> g_startedOutput{nullptr};
thread_local QString *t_startError = nullptr;

void onStreamError(RtAudioError::Type type, const std::string &text)
{
    if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING)
        return;
    if (t_startError) {
        *t_startError = QString::fromStdString(text);
        return;
    }
    if (RtAudioOutput *output = g_startedOutput.load())
        output->streamFailed();
}

QString apiName(RtAudio::Api api)
{
    return QString::fromStdString(RtAudio::getApiDisplayName(api));
}

} // namespace

RtAudioOutput::RtAudioOutput() = default;

RtAudioOutput::~RtAudioOutput()
{
    close();
}

bool RtAudioOutput::open(QString *reason)
{
    close();
    QStringList reasons;
    RtAudio::Api tried = RtAudio::UNSPECIFIED;
    try {
        auto audio = std::make_unique<RtAudio>();
        tried = audio->getCurrentApi();
        QString why;
        if (openWith(std::move(audio), &why))
            return true;
        reasons.append(why);
    } catch (const RtAudioError &error) {
        reasons.append(QString::fromStdString(error.getMessage()));
    }
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    for (RtAudio::Api api : apis) {
        if (api == tried || api == RtAudio::RTAUDIO_DUMMY)
            continue;
        try {
            QString why;
            if (openWith(std::make_unique<RtAudio>(api), &why))
                return true;
            reasons.append(why);
        } catch (const RtAudioError &error) {
            reasons.append(QString::fromStdString(error.getMessage()));
        }
    }
    if (reason)
        *reason = reasons.join(QStringLiteral("; "));
    return false;
}

bool RtAudioOutput::openWith(std::unique_ptr<RtAudio> audio, QString *reason)
{
    const QString api = apiName(audio->getCurrentApi());
    try {
        audio->showWarnings(false);
        if (audio->getDeviceCount() == 0) {
            *reason = api + QStringLiteral(": no output device");
            return false;
        }
        RtAudio::StreamParameters parameters;
        parameters.deviceId = audio->getDefaultOutputDevice();
        parameters.nChannels = 2;
        parameters.firstChannel = 0;
        RtAudio::StreamOptions options;
        options.flags = RTAUDIO_ALSA_USE_DEFAULT;
        options.streamName = "Orvel";
        unsigned frames = kBlockFrames;
        unsigned rate = kPreferredSampleRate;
        try {
            audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate, &frames,
                              &RtAudioOutput::callback, this, &options, &onStreamError);
        } catch (const RtAudioError &) {
            // A device that refuses 48 kHz may still take its own rate.
            const RtAudio::DeviceInfo info = audio->getDeviceInfo(parameters.deviceId);
            if (info.preferredSampleRate == 0 || info.preferredSampleRate == rate)
                throw;
            rate = info.preferredSampleRate;
            frames = kBlockFrames;
            audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate, &frames,
                              &RtAudioOutput::callback, this, &options, &onStreamError);
        }
        m_sampleRate = rate;
        m_audio = std::move(audio);
        return true;
    } catch (const RtAudioError &error) {
        *reason = api + QStringLiteral(": ") + QString::fromStdString(error.getMessage());
        return false;
    }
}

bool RtAudioOutput::start(AudioGraph &graph, QString *reason)
{
    if (!m_audio || !m_audio->isStreamOpen()) {
        if (reason)
            *reason = QStringLiteral("no stream is open");
        return false;
    }
    m_failed = false;
    m_secondsAhead = 0.0;
    m_lastPull = -1.0;
    m_graph.store(&graph);
    g_startedOutput.store(this);
    QString error;
    t_startError = &error;
    try {
        m_audio->startStream();
    } catch (const RtAudioError &thrown) {
        error = QString::fromStdString(thrown.getMessage());
    }
    t_startError = nullptr;
    if (error.isEmpty() && m_audio->isStreamRunning())
        return true;
    if (reason)
        *reason = error.isEmpty() ? QStringLiteral("the stream did not start") : error;
    close();
    return false;
}

void RtAudioOutput::close()
{
    // A stream being closed no longer reports its errors.
    RtAudioOutput *mine = this;
    g_startedOutput.compare_exchange_strong(mine, nullptr);
    if (m_audio) {
        try {
            if (m_audio->isStreamRunning())
                m_audio->abortStream();
            if (m_audio->isStreamOpen())
                m_audio->closeStream();
        } catch (const RtAudioError &) {
            // Closing a stream that failed may fail again; it is gone either way.
        }
        m_audio.reset();
    }
    m_graph.store(nullptr);
}

void RtAudioOutput::streamFailed()
{
    if (!m_failed.exchange(true))
        reportFailure();
}

bool RtAudioOutput::isRunning() const
{
    return m_audio && m_graph.load() && !m_failed.load() && m_audio->isStreamRunning();
}

bool RtAudioOutput::outrunsRealTime(unsigned frames)
{
    const double now = NullAudioOutput::steadySeconds();
    const double elapsed = m_lastPull < 0.0 ? 0.0 : now - m_lastPull;
    m_lastPull = now;
    // Time the stream fell behind (a stall, a suspended machine) is not
    // owed back: a device never takes more than its buffer ahead.
    m_secondsAhead = std::max(0.0, m_secondsAhead + double(frames) / m_sampleRate -
                                       elapsed * kClockTolerance);
    return m_secondsAhead > kMostAheadSeconds;
}

int RtAudioOutput::callback(void *output, void *, unsigned frames, double, unsigned, void *user)
{
    // Once per thread; after that a check of a thread-local flag.
    SignalStack::ensureForThisThread();
    auto *self = static_cast<RtAudioOutput *>(user);
    auto *stereo = static_cast<float *>(output);
    AudioGraph *graph = self->m_graph.load(std::memory_order_acquire);
    if (graph && !self->m_failed.load() && self->outrunsRealTime(frames))
        self->streamFailed();
    if (graph && !self->m_failed.load()) {
        graph->render(stereo, static_cast<int>(frames));
        return 0;
    }
    std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
    if (graph) {
        // The sound goes nowhere: leave the clock where it stopped, and wait
        // the block's length rather than spin until the stream is closed.
        std::this_thread::sleep_for(std::chrono::duration<double>(double(frames) / self->m_sampleRate));
    }
    return 0;
}

} // namespace orvel
