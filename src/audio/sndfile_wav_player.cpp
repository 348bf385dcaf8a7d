/*
 * Plays one audio file through two hand-overs: the reader thread decodes chunks into the source's
 * ring, and the engine's render thread takes them out. The reader holds m_mutex except while it
 * waits, so the main thread swaps the file or resampler only between two chunks. A jump during
 * play goes holdStill(), restartAt(), then setActive(true), because the source must not restart
 * under a block being rendered. Back on the main thread, a timer turns the frames played into the
 * shown time, the meters and the end of play.
 */
#include "audio/sndfile_wav_player.h"

#include "audio/audio_engine.h"
#include "audio/audio_file_opener.h"
#include "audio/broken_samples.h"
#include "audio/stereo_resampler.h"
#include "audio/wav_stream_source.h"
#include "base/signal_stack.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orvel {
namespace {

// Bounds one read and also sizes both buffers in load(), so fillOnce() can never ask for more
// frames than they hold.
constexpr sf_count_t kLongestChunkFrames = 4096;

// Takes a power, not an amplitude: a peak of 0.5 is passed as 0.25 and gives about -6 dB. The
// negated test sends NaN to the floor along with zero and negative values.
float decibels(double power)
{
    if (!(power > 0.0))
        return WAVPlayer::kSilenceDB;
    return std::max(static_cast<float>(10.0 * std::log10(power)), WAVPlayer::kSilenceDB);
}

} // namespace

SndfileWAVPlayer::SndfileWAVPlayer(Options options, QObject *parent)
    : WAVPlayer(parent), m_engine(std::move(options.engine)),
      m_source(std::make_unique<WAVStreamSource>())
{
    if (!m_engine)
        m_engine = std::make_shared<AudioEngine>();
    m_outputRate = m_engine->sampleRate();
    m_source->onRateChange = [this](double rate) {
        // Read before m_outputRate changes, since position() divides the frames played at the old
        // rate by it.
        const double at = position();
        {
            std::lock_guard lock(m_mutex);
            m_outputRate = rate;
            m_resampler.reset();
            if (m_file && m_fileRate != rate) {
                QString error;
                m_resampler = StereoResampler::create(static_cast<int>(m_fileRate), m_channels,
                                                      static_cast<int>(rate), &error);
            }
        }
        // restartAt() locks m_mutex itself, and the mutex is not recursive, so the block above has
        // to end first.
        restartAt(at);
    };
    m_engine->addSource(m_source.get());
    m_stepTimer.setInterval(kStepMilliseconds);
    QObject::connect(&m_stepTimer, &QTimer::timeout, this, &SndfileWAVPlayer::step);
    // Started last, when the source, the engine and the rates that the loop reads are in place.
    m_reader = std::thread([this] { readerLoop(); });
}

// The source leaves the engine before anything it needs goes away. The reader is joined before the
// file closes, and m_quit is set under the mutex so that the reader cannot miss it between its
// test and its wait.
SndfileWAVPlayer::~SndfileWAVPlayer()
{
    m_stepTimer.stop();
    m_source->setActive(false);
    m_engine->removeSource(m_source.get());
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_reader.join();
    closeFile();
}

int SndfileWAVPlayer::channelCount() const
{
    return m_file ? std::max(m_channels, 1) : 1;
}

double SndfileWAVPlayer::bufferedSeconds() const
{
    return m_outputRate > 0.0 ? static_cast<double>(m_source->ring().readable()) / m_outputRate : 0.0;
}

void SndfileWAVPlayer::readerLoop()
{
    SignalStack::ensureForThisThread();
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (fillOnce())
            continue;
        // Nothing signals m_wake when the render thread drains the ring, so a full ring is looked
        // at again every 10 ms. With no file, or at its end, the reader sleeps until load(),
        // restartAt() or the destructor wakes it.
        if (m_file && !m_readerDone)
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
        else
            m_wake.wait(lock);
    }
}

// Called with m_mutex held. True means a chunk was handled, the last one included, and the loop
// comes straight back; false means there is nothing to read or no room yet.
bool SndfileWAVPlayer::fillOnce()
{
    if (!m_file || m_readerDone || m_outputRate <= 0.0)
        return false;
    StereoRingBuffer &ring = m_source->ring();
    const double ratio = m_outputRate / m_fileRate;
    // Aims at a quarter of the ring, counted in the file's frames. If the ring held 32768 frames,
    // a 96 kHz file on a 48 kHz output would have a ratio of 0.5: 8192 / 0.5 = 16384, cut to 4096,
    // which needs 2048 + 512 = 2560 free frames.
    const sf_count_t chunk = std::clamp<sf_count_t>(
        static_cast<sf_count_t>(static_cast<double>(ring.capacity() / 4) / ratio), 64,
        kLongestChunkFrames);
    const auto needed = static_cast<size_t>(std::ceil(static_cast<double>(chunk) * ratio)) + 512;
    // The room is checked before reading, because ring.write() drops what does not fit and those
    // frames would be lost. The 512 spare frames allow for a resampler whose output count varies
    // from call to call.
    if (ring.writable() < needed)
        return false;

    const sf_count_t read = sf_readf_float(m_file, m_readBuffer.data(), chunk);
    if (read > 0)
        silenceBroken(read);
    const float *stereo = nullptr;
    int frames = 0;
    QString error;
    if (read > 0 && m_resampler) {
        // A failed conversion leaves `stereo` null and `error` filled, which ends the stream
        // below.
        if (m_resampler->convert(m_readBuffer.data(), static_cast<int>(read), &error)) {
            stereo = m_resampler->output();
            frames = m_resampler->outputFrames();
        }
    } else if (read > 0) {
        // Mono reaches both sides at its own level; of more channels the
        // first is left and the second right.
        for (sf_count_t i = 0; i < read; ++i) {
            const float *frame = m_readBuffer.data() + i * m_channels;
            m_stereoBuffer[static_cast<size_t>(2 * i)] = frame[0];
            m_stereoBuffer[static_cast<size_t>(2 * i + 1)] = m_channels > 1 ? frame[1] : frame[0];
        }
        stereo = m_stereoBuffer.data();
        frames = static_cast<int>(read);
    }
    if (stereo && frames > 0)
        ring.write(stereo, static_cast<size_t>(frames));
    if (read <= 0 || !error.isEmpty()) {
        // At the end of the file the resampler still holds a tail of the sound, which is drained
        // into the room checked above. After a failed conversion the drain is skipped.
        if (m_resampler && error.isEmpty() && m_resampler->convert(nullptr, 0, &error))
            ring.write(m_resampler->output(), static_cast<size_t>(m_resampler->outputFrames()));
        // Set after the last write. Further reading needs restartAt() or load() to clear it.
        m_readerDone = true;
        m_source->markEndOfStream();
        reportBroken();
    }
    return true;
}

// The frames past the furthest one read before are counted, so a part read
// again after a seek is not counted twice.
void SndfileWAVPlayer::silenceBroken(int64_t frames)
{
    // With the frontier at 10000 and a seek back to 8000, a block of 4096 ends at 12096: 2096
    // frames are fresh and counted, the 2000 before them are only silenced. A block wholly behind
    // the frontier clamps to 0, one wholly past it to `frames`.
    const int64_t fresh = std::clamp<int64_t>(m_nextFrame + frames - m_frontier, 0, frames);
    float *samples = m_readBuffer.data();
    const auto channels = static_cast<size_t>(m_channels);
    silenceBrokenSamples(samples, static_cast<size_t>(frames - fresh) * channels);
    m_broken += silenceBrokenSamples(samples + static_cast<size_t>(frames - fresh) * channels,
                                           static_cast<size_t>(fresh) * channels);
    m_nextFrame += frames;
    m_frontier = std::max(m_frontier, m_nextFrame);
}

// Runs with m_mutex held, from the reader at the end of the stream or from closeFile(), whichever
// comes first for this file.
void SndfileWAVPlayer::reportBroken()
{
    if (m_brokenReported)
        return;
    m_brokenReported = true;
    logBrokenSamples(u"WAVPlayer", m_path, m_broken);
}

void SndfileWAVPlayer::closeFile()
{
    // Taking the lock waits for the reader to finish its chunk, so the file is never closed in the
    // middle of a read.
    std::lock_guard lock(m_mutex);
    if (m_file) {
        reportBroken();
        sf_close(m_file);
    }
    m_file = nullptr;
    m_resampler.reset();
    m_readerDone = false;
}

void SndfileWAVPlayer::restartAt(double seconds)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_file) {
            // Counted at the file's rate, not the output's: 1.5 s of a 44100 Hz file is frame
            // 66150.
            const auto frame = static_cast<sf_count_t>(std::llround(seconds * m_fileRate));
            const sf_count_t at = sf_seek(m_file, frame, SEEK_SET);
            // sf_seek() returns -1 on failure, which must not become a negative frame number.
            m_nextFrame = std::max<int64_t>(at, 0);
            if (m_resampler) {
                QString error;
                // Made anew because the old one still holds sound from before the jump, which
                // would be heard after it.
                m_resampler = StereoResampler::create(static_cast<int>(m_fileRate), m_channels,
                                                      static_cast<int>(m_outputRate), &error);
            }
        }
        m_readerDone = false;
        m_source->restart();
        // position() adds the frames played to this origin, so it changes in the same step as the
        // source restarts.
        m_origin = seconds;
    }
    m_wake.notify_all();
}

void SndfileWAVPlayer::holdStill()
{
    // A sequentially consistent store, paired with the render's load of it
    // across the epoch: after the wait no block plays from the ring.
    m_source->setActive(false);
    m_engine->graph().waitForRenderToLetGo();
}

double SndfileWAVPlayer::position() const
{
    const double rate = m_outputRate > 0.0 ? m_outputRate : 1.0;
    // Frames played are counted at the output's rate: 24000 of them at 48 kHz after a restart at
    // 10 s give 10.5 s. Resampling can yield slightly more frames than the duration implies, hence
    // the limit.
    return std::min(m_origin + static_cast<double>(m_source->framesPlayed()) / rate, duration());
}

// Tries the format by building a resampler and dropping it. This also checks a file already at the
// output's rate, for which load() makes none.
bool SndfileWAVPlayer::acceptsFormat(int sampleRate, int channels)
{
    if (sampleRate < 1 || channels < 1)
        return false;
    QString error;
    return StereoResampler::create(sampleRate, channels, kReferenceOutputRate, &error) != nullptr;
}

void SndfileWAVPlayer::unload()
{
    // Comes before closeFile(), so the render thread has let go of the source by the time the file
    // is closed.
    stop();
    closeFile();
    setFilePath(std::nullopt);
    setDuration(0.0);
    setCurrentTime(0.0);
}

bool SndfileWAVPlayer::load(const QString &path)
{
    // The old take goes first, so a load that fails leaves the player empty rather than on the
    // previous file.
    unload();

    SF_INFO info{};
    AudioFileOpener::Failure failure;
    SndfileHandle opened = AudioFileOpener::open(path, info, u"WAVPlayer", &failure);
    if (!opened) {
        // A missing file fails in silence; a refused one the opener logged.
        if (failure.refusal == AudioFileOpener::Refusal::NotAudio ||
            failure.refusal == AudioFileOpener::Refusal::Empty)
            qWarning("[WAVPlayer] load failed: %s", qUtf8Printable(failure.description()));
        return false;
    }
    if (!acceptsFormat(info.samplerate, info.channels)) {
        qWarning("[WAVPlayer] load failed: %d Hz, %d channels", info.samplerate, info.channels);
        return false;
    }
    // Built before the lock is taken and before a member changes, so a refusal here only has to
    // return; `opened` closes the file.
    std::unique_ptr<StereoResampler> resampler;
    if (static_cast<double>(info.samplerate) != m_outputRate) {
        QString error;
        resampler = StereoResampler::create(info.samplerate, info.channels,
                                            static_cast<int>(m_outputRate), &error);
        if (!resampler) {
            qWarning("[WAVPlayer] load failed: %s", qUtf8Printable(error));
            return false;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // Ownership passes from the handle to the raw pointer, which closeFile() closes.
        m_file = opened.release();
        m_path = path;
        m_nextFrame = m_frontier = 0;
        m_broken = 0;
        m_brokenReported = false;
        m_channels = info.channels;
        m_fileRate = info.samplerate;
        m_resampler = std::move(resampler);
        // Holds the longest chunk with all the file's channels: 4096 * 6 = 24576 floats for six
        // channels.
        m_readBuffer.assign(static_cast<size_t>(kLongestChunkFrames * info.channels), 0.0f);
        m_stereoBuffer.assign(static_cast<size_t>(kLongestChunkFrames) * 2, 0.0f);
        m_readerDone = false;
        m_source->restart();
        m_origin = 0.0;
    }
    m_wake.notify_all();
    m_source->setMeteredChannels(meteringEnabled() ? std::min(m_channels, 2) : 0);
    setFilePath(path);
    setDuration(static_cast<double>(info.frames) / info.samplerate);
    setCurrentTime(0.0);
    return true;
}

void SndfileWAVPlayer::play()
{
    if (!m_file)
        return;
    if (onWillPlay)
        onWillPlay();
    QString unused;
    m_engine->ensureRunning(&unused);
    if (m_source->isFinished()) {
        // Played to its end: it starts over.
        holdStill();
        restartAt(0.0);
        setCurrentTime(0.0);
    }
    m_source->setActive(true);
    setPlaying(true);
    m_stepTimer.start();
}

void SndfileWAVPlayer::pause()
{
    // Unlike stop(), this neither waits for the render thread nor restarts the source, so play()
    // goes on from the frames already read.
    m_source->setActive(false);
    setPlaying(false);
    m_stepTimer.stop();
    if (m_file)
        setCurrentTime(position());
    resetMeters(channelCount());
}

void SndfileWAVPlayer::stop()
{
    holdStill();
    if (m_file)
        restartAt(0.0);
    setPlaying(false);
    setCurrentTime(0.0);
    m_stepTimer.stop();
    resetMeters(channelCount());
}

void SndfileWAVPlayer::seek(double seconds)
{
    if (!m_file)
        return;
    // std::clamp() would let NaN through, and rounding it to a frame number has no defined result.
    if (std::isnan(seconds))
        seconds = 0.0;
    seconds = std::clamp(seconds, 0.0, duration());
    // Read before holdStill() clears it, so a playing take plays on after the seek and a paused
    // one stays paused.
    const bool active = m_source->isActive();
    holdStill();
    restartAt(seconds);
    m_source->setActive(active);
    setCurrentTime(position());
}

void SndfileWAVPlayer::step()
{
    if (!m_file)
        return;
    setCurrentTime(position());
    updateMeters();
    if (m_source->isActive() && !m_source->isFinished())
        return;
    // False after pause() or stop(), which have already reset the meters; a step called then
    // changes only the time and levels.
    if (isPlaying()) {
        // The take reached its end by itself.
        m_source->setActive(false);
        setPlaying(false);
        m_stepTimer.stop();
        resetMeters(channelCount());
    }
}

void SndfileWAVPlayer::updateMeters()
{
    if (!meteringEnabled())
        return;
    const WAVStreamSource::Levels levels = m_source->takeLevels();
    const int channels = channelCount();
    QList<float> peak(channels, kSilenceDB);
    QList<float> average(channels, kSilenceDB);
    for (int c = 0; c < std::min(channels, 2); ++c) {
        // No frames played since the last step leaves both channels at the floor and avoids
        // dividing by zero.
        if (levels.frames <= 0)
            break;
        const double p = levels.peak[static_cast<size_t>(c)];
        peak[c] = decibels(p * p);
        // The mean square is already a power: a sum of 120 over 1600 frames is 0.075, about -11.2
        // dB.
        average[c] = decibels(levels.sumOfSquares[static_cast<size_t>(c)] /
                              static_cast<double>(levels.frames));
    }
    setMeters(std::move(peak), std::move(average));
}

void SndfileWAVPlayer::meteringChanged()
{
    m_source->setMeteredChannels(meteringEnabled() && m_file ? std::min(m_channels, 2) : 0);
    if (!meteringEnabled())
        resetMeters(channelCount());
}

} // namespace orvel
