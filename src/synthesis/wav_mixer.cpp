#include "synthesis/wav_mixer.h"

#include "app/app_language.h"
#include "synthesis/mix_levels.h"
#include "synthesis/sndfile_handle.h"
#include "synthesis/staged_file.h"

#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace orvel {
namespace {

using Reason = WAVMixResult::Skip::Reason;

// Headroom the mix keeps below full scale.
constexpr float kPeakCeiling = 0.95f;
// A take is read whole into one buffer; past a 32-bit frame count it is not.
constexpr sf_count_t kMaximumFrames = 0xFFFFFFFFLL;

// The gains with which one take reaches the left and right of the mix.
struct SideGains {
    float left = 0.0f;
    float right = 0.0f;
};

SideGains sideGains(int channels, float volume, float pan)
{
    if (channels == 1) {
        // Equal power: centred, each side at the take's own level; hard
        // panned, one side at sqrt(2) times it.
        const double angle = (static_cast<double>(pan) + 1.0) * M_PI / 4.0;
        return {static_cast<float>(volume * M_SQRT2 * std::cos(angle)),
                static_cast<float>(volume * M_SQRT2 * std::sin(angle))};
    }
    return {volume * std::min(1.0f - pan, 1.0f), volume * std::min(1.0f + pan, 1.0f)};
}

// Adds `frames` frames of an interleaved take to the start of the
// interleaved stereo mix. The loops are plain multiply-adds over contiguous
// memory so the compiler can vectorise them.
void addTake(float *mix, const float *take, sf_count_t frames, int channels, SideGains gains)
{
    const float l = gains.left, r = gains.right;
    if (channels == 1) {
        for (sf_count_t i = 0; i < frames; ++i) {
            mix[2 * i] += l * take[i];
            mix[2 * i + 1] += r * take[i];
        }
    } else if (channels == 2) {
        for (sf_count_t i = 0; i < frames; ++i) {
            mix[2 * i] += l * take[2 * i];
            mix[2 * i + 1] += r * take[2 * i + 1];
        }
    } else {
        for (sf_count_t i = 0; i < frames; ++i) {
            mix[2 * i] += l * take[channels * i];
            mix[2 * i + 1] += r * take[channels * i + 1];
        }
    }
}

float peakOf(const std::vector<float> &samples)
{
    float peak = 0.0f;
    for (const float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// The file type follows the output's extension; WAV unless it names another
// type libsndfile writes as 32-bit float.
int majorFormat(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("aif") || suffix == QLatin1String("aiff"))
        return SF_FORMAT_AIFF;
    if (suffix == QLatin1String("caf"))
        return SF_FORMAT_CAF;
    return SF_FORMAT_WAV;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the mix beside the output and renames it over the output once whole.
QString writeMix(const QString &outputPath, const std::vector<float> &mix, sf_count_t frames,
                 int rate)
{
    StagedFile staged(outputPath);
    if (!staged.isValid())
        return staged.errorString();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = majorFormat(outputPath) | SF_FORMAT_FLOAT;
    SndfileHandle file = openSndfile(staged.path(), SFM_WRITE, info);
    if (!file)
        return sndfileError(nullptr);
    if (sf_writef_float(file.get(), mix.data(), frames) != frames)
        return sndfileError(file.get());
    if (const int error = sf_close(file.release()); error != SF_ERR_NO_ERROR)
        return QString::fromUtf8(sf_error_number(error));
    if (!staged.commit())
        return staged.errorString();
    return {};
}

} // namespace

QString WAVMixResult::Skip::description() const
{
    switch (reason) {
    case Reason::Missing:
        return AppLanguage::shared().localized(QStringLiteral("ファイルがありません"));
    case Reason::Unreadable:
        return detail.isEmpty()
                   ? AppLanguage::shared().localized(QStringLiteral("音声ファイルとして読めません"))
                   : localizedFormat(QStringLiteral("音声ファイルとして読めません（%@）"), detail);
    case Reason::TooLong:
        return AppLanguage::shared().localized(QStringLiteral("長すぎて読み込めません"));
    case Reason::SampleRateMismatch:
        return localizedFormat(QStringLiteral("サンプルレート %d Hz がミックスの %d Hz と違います"),
                               static_cast<int64_t>(sampleRate),
                               static_cast<int64_t>(mixSampleRate));
    }
    return {};
}

WAVMixResult mixWAVFiles(const QStringList &paths, const QList<float> &volumes,
                         const QList<float> &pans, const QString &outputPath, float gain)
{
    WAVMixResult result;
    std::vector<float> mix; // interleaved left, right
    sf_count_t mixFrames = 0;
    int mixRate = 0;
    bool anyRead = false;
    std::vector<float> take; // one take at a time, reused

    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        auto skip =
            [&](Reason reason, const QString &detail = {}, int rate = 0) {
                WAVMixResult::Skip s{i,      path,
                                     reason, detail,
                                     rate,   reason == Reason::SampleRateMismatch ? mixRate : 0};
                qWarning().noquote()
                    << QStringLiteral("[WAVMixer] ⚠ skipped %1: %2").arg(path, s.description());
                result.skipped.append(std::move(s));
            };
        if (!QFileInfo::exists(path)) {
            skip(Reason::Missing);
            continue;
        }
        SF_INFO info{};
        SndfileHandle file = openSndfile(path, SFM_READ, info);
        if (!file || info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
            skip(Reason::Unreadable, sndfileError(file.get()));
            continue;
        }
        if (info.frames > kMaximumFrames) {
            skip(Reason::TooLong);
            continue;
        }
        try {
            take.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        } catch (const std::bad_alloc &) {
            skip(Reason::TooLong);
            continue;
        }
        if (sf_readf_float(file.get(), take.data(), info.frames) != info.frames) {
            skip(Reason::Unreadable, sndfileError(file.get()));
            continue;
        }
        file.reset();
        anyRead = true;
        if (mixRate == 0)
            mixRate = info.samplerate;
        // Every file read lengthens the mix, even one left out below.
        if (info.frames > mixFrames) {
            try {
                mix.resize(static_cast<size_t>(info.frames) * 2);
            } catch (const std::bad_alloc &) {
                result.failure = WAVMixResult::Failure::OutputFailed;
                result.failureDetail = systemError(ENOMEM);
                return result;
            }
            mixFrames = info.frames;
        }
        if (info.samplerate != mixRate) {
            skip(Reason::SampleRateMismatch, {}, info.samplerate);
            continue;
        }
        const float volume = i < volumes.size() ? MixLevels::volume(volumes[i]) : 1.0f;
        const float pan = i < pans.size() ? MixLevels::pan(pans[i]) : 0.0f;
        addTake(mix.data(), take.data(), info.frames, info.channels,
                sideGains(info.channels, volume, pan));
    }
    take = {};

    if (!anyRead) {
        result.failure = WAVMixResult::Failure::NoReadableInput;
        return result;
    }
    if (mixFrames == 0) {
        result.failure = WAVMixResult::Failure::EmptyMix;
        return result;
    }

    const float peak = peakOf(mix);
    const float limit = peak > kPeakCeiling ? kPeakCeiling / peak : 1.0f;
    // The caller's gain only ever caps the scale; a gain that is not a
    // number caps nothing.
    const float cap = std::isnan(gain) ? 1.0f : std::max(gain, 0.0f);
    const float scale = std::min(limit, cap);
    if (scale < 1.0f) {
        for (float &s : mix)
            s *= scale;
    }

    if (const QString error = writeMix(outputPath, mix, mixFrames, mixRate); !error.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("[WAVMixer] ⚠ cannot write %1: %2").arg(outputPath, error);
        result.failure = WAVMixResult::Failure::OutputFailed;
        result.failureDetail = error;
        return result;
    }
    result.scale = scale;
    return result;
}

QFuture<WAVMixResult> mixWAVFilesAsync(const QStringList &paths, const QList<float> &volumes,
                                       const QList<float> &pans, const QString &outputPath,
                                       float gain)
{
    auto promise = std::make_shared<QPromise<WAVMixResult>>();
    QFuture<WAVMixResult> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, paths, volumes, pans, outputPath, gain] {
        promise->addResult(mixWAVFiles(paths, volumes, pans, outputPath, gain));
        promise->finish();
    });
    return future;
}

} // namespace orvel
