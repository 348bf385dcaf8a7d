#include "audio/character_preview_player.h"

#include "audio/audio_engine.h"
#include "audio/audio_file_opener.h"
#include "audio/audio_source.h"
#include "audio/broken_samples.h"
#include "audio/stereo_resampler.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace orvel {

// The decoded sound, as stereo at the output's rate, read out by the render
// thread. Everything is in memory before the source joins the graph: an
// audition is a few seconds long.
class PreviewBufferSource final : public AudioSource {
  public:
    explicit PreviewBufferSource(std::vector<float> stereo) : m_stereo(std::move(stereo)) {}

    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }

    void prepare(double) override {}
    void render(float *stereo, int frames, double) override
    {
        const size_t total = m_stereo.size() / 2;
        size_t at = m_position.load(std::memory_order_relaxed);
        const size_t n = std::min(total - std::min(at, total), size_t(frames));
        for (size_t i = 0; i < 2 * n; ++i)
            stereo[i] += m_stereo[2 * at + i];
        at += n;
        m_position.store(at, std::memory_order_relaxed);
        if (at >= total)
            m_finished.store(true, std::memory_order_release);
    }

  private:
    const std::vector<float> m_stereo;
    std::atomic<size_t> m_position{0};
    std::atomic<bool> m_finished{false};
};

namespace {

std::shared_ptr<AudioEngine> &sharedEngine()
{
    static std::shared_ptr<AudioEngine> engine;
    return engine;
}

// The whole file as stereo at `rate`; empty when it cannot be read.
std::vector<float> decode(const QString &path, double rate)
{
    SF_INFO info{};
    const SndfileHandle file = AudioFileOpener::open(path, info, u"CharacterPreviewPlayer");
    if (!file)
        return {};
    std::vector<float> stereo;
    if (info.channels > 0 && info.samplerate > 0 && info.frames > 0 &&
        info.frames < sf_count_t(60) * 60 * info.samplerate) {
        std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
        const sf_count_t read = sf_readf_float(file.get(), samples.data(), info.frames);
        if (read > 0) {
            const size_t count = size_t(read) * size_t(info.channels);
            logBrokenSamples(u"CharacterPreviewPlayer", path,
                             silenceBrokenSamples(samples.data(), count));
        }
        QString error;
        auto resampler =
            StereoResampler::create(info.samplerate, info.channels, int(rate), &error);
        if (read > 0 && resampler && resampler->convert(samples.data(), int(read), &error)) {
            stereo.assign(resampler->output(), resampler->output() + 2 * resampler->outputFrames());
            if (resampler->convert(nullptr, 0, &error))
                stereo.insert(stereo.end(), resampler->output(),
                              resampler->output() + 2 * resampler->outputFrames());
        }
    }
    return stereo;
}

} // namespace

void CharacterPreviewPlayer::setSharedEngine(std::shared_ptr<AudioEngine> engine)
{
    sharedEngine() = std::move(engine);
}

CharacterPreviewPlayer &CharacterPreviewPlayer::shared()
{
    static auto *player = new CharacterPreviewPlayer(
        sharedEngine() ? sharedEngine() : std::make_shared<AudioEngine>());
    return *player;
}

CharacterPreviewPlayer::CharacterPreviewPlayer(std::shared_ptr<AudioEngine> engine,
                                               QObject *parent)
    : QObject(parent), m_engine(std::move(engine))
{
    m_endCheck.setInterval(kEndCheckMilliseconds);
    connect(&m_endCheck, &QTimer::timeout, this, &CharacterPreviewPlayer::checkEnd);
}

CharacterPreviewPlayer::~CharacterPreviewPlayer()
{
    release();
}

bool CharacterPreviewPlayer::play(const QString &path, EndAction onFinish)
{
    stop();
    QString reason;
    m_engine->ensureRunning(&reason); // without a device the null output keeps time
    std::vector<float> stereo = decode(path, m_engine->sampleRate());
    if (stereo.empty())
        return false;
    auto source = std::make_unique<PreviewBufferSource>(std::move(stereo));
    if (!m_engine->addSource(source.get()))
        return false;
    m_source = std::move(source);
    m_onFinish = std::move(onFinish);
    m_endCheck.start();
    return true;
}

void CharacterPreviewPlayer::stop()
{
    if (!m_source)
        return;
    EndAction ended = std::move(m_onFinish);
    release();
    if (ended)
        ended();
}

void CharacterPreviewPlayer::checkEnd()
{
    if (m_source && m_source->isFinished())
        stop();
}

void CharacterPreviewPlayer::release()
{
    m_endCheck.stop();
    m_onFinish = {};
    if (m_source) {
        m_engine->removeSource(m_source.get());
        m_source.reset();
    }
}

} // namespace orvel
