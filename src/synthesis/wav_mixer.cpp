#include "synthesis/wav_mixer.h"

#include "audio/audio_file_opener.h"
#include "audio/broken_samples.h"
#include "audio/side_gains.h"
#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/signal_stack.h"
#include "model/mix_levels.h"
#include "synthesis/staged_file.h"

#include <QFileInfo>
#include <QHash>
#include <QPromise>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvel {
namespace {

using Reason = WAVMixResult::Skip::Reason;

// Headroom the mix keeps below full scale.
constexpr float kPeakCeiling = 0.95f;
// Frames mixed and written at a time.
constexpr sf_count_t kBlockFrames = 65536;

// Adds `frames` frames of an interleaved take to the interleaved stereo mix
// from `mix` on. The loops are plain multiply-adds over contiguous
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

float peakOf(const float *samples, sf_count_t count)
{
    float peak = 0.0f;
    for (sf_count_t i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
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

// What a skipped take's "cannot be read" names in brackets: libsndfile's
// words, or why the file was not read at all.
QString unreadableDetail(const AudioFileOpener::Failure &failure)
{
    return failure.refusal == AudioFileOpener::Refusal::NotAudio ? failure.detail
                                                                  : failure.description();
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
    case Reason::SampleRateMismatch:
        return localizedFormat(QStringLiteral("サンプルレート %d Hz がミックスの %d Hz と違います"),
                               static_cast<int64_t>(sampleRate),
                               static_cast<int64_t>(mixSampleRate));
    }
    return {};
}

namespace {

// A take being mixed: open for reading, streamed block by block.
struct OpenTake {
    qsizetype index = 0;
    SndfileHandle file;
    SF_INFO info{};
    SideGains gains;
    sf_count_t startFrame = 0; // where its first frame falls in the mix
    int64_t broken = 0;        // samples read as silence

    sf_count_t endFrame() const { return saturatingAdd(startFrame, info.frames); }
};

// A start in seconds as frames of the mix, at most 2^40 frames (weeks of
// audio at any rate).
sf_count_t startFrames(const QList<double> &startSeconds, qsizetype index, int rate)
{
    if (index >= startSeconds.size() || !(startSeconds[index] > 0.0))
        return 0;
    return clampDoubleToInt64(std::round(startSeconds[index] * rate), 0, int64_t(1) << 40, 0);
}

struct MixRun {
    bool restart = false; // a take failed part-way; mix again without it
};

// One attempt at the mix. Takes are read in blocks straight into the sum,
// and the sum is written block by block, so neither the takes nor the mix
// are ever held whole: memory stays small however long the song is. The
// peak is only known at the end, so a mix that must be scaled is scaled in
// place in the staged file before it replaces the output.
MixRun mixOnce(const QStringList &paths, const QList<float> &volumes, const QList<float> &pans,
               const QList<double> &startSeconds, const QString &outputPath, float gain,
               const std::function<bool(int64_t frames)> &hasRoomFor, WAVMixStop *stop,
               QHash<qsizetype, QString> &failedPartWay, WAVMixResult &result)
{
    result = WAVMixResult();
    // The staged file goes with the attempt, so a stopped mix leaves none.
    const auto stopped = [&] {
        if (!stop || !stop->requested())
            return false;
        result = WAVMixResult();
        result.failure = WAVMixResult::Failure::Stopped;
        return true;
    };
    if (stopped())
        return {};
    std::vector<OpenTake> takes;
    sf_count_t mixFrames = 0;
    int mixRate = 0;
    int widest = 1;
    bool anyRead = false;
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
        if (failedPartWay.contains(i)) {
            skip(Reason::Unreadable, failedPartWay.value(i));
            continue;
        }
        OpenTake take;
        take.index = i;
        AudioFileOpener::Failure failure;
        take.file = AudioFileOpener::open(path, take.info, u"WAVMixer", &failure);
        if (failure.refusal == AudioFileOpener::Refusal::Missing) {
            skip(Reason::Missing);
            continue;
        }
        if (!take.file || take.info.channels < 1 || take.info.samplerate < 1 ||
            take.info.frames < 0) {
            skip(Reason::Unreadable, take.file ? QString() : unreadableDetail(failure));
            continue;
        }
        anyRead = true;
        if (mixRate == 0)
            mixRate = take.info.samplerate;
        take.startFrame = startFrames(startSeconds, i, mixRate);
        // Every take read lengthens the mix, even one left out below; an
        // empty take adds nothing, not even its start.
        if (take.info.frames > 0)
            mixFrames = std::max(mixFrames, take.endFrame());
        if (take.info.samplerate != mixRate) {
            skip(Reason::SampleRateMismatch, {}, take.info.samplerate);
            continue;
        }
        const float volume = i < volumes.size() ? MixLevels::volume(volumes[i]) : 1.0f;
        const float pan = i < pans.size() ? MixLevels::pan(pans[i]) : 0.0f;
        take.gains = sideGains(take.info.channels, volume, pan);
        widest = std::max(widest, take.info.channels);
        takes.push_back(std::move(take));
    }
    if (!anyRead) {
        result.failure = WAVMixResult::Failure::NoReadableInput;
        return {};
    }
    if (mixFrames == 0) {
        result.failure = WAVMixResult::Failure::EmptyMix;
        return {};
    }
    if (hasRoomFor && !hasRoomFor(mixFrames)) {
        result.failure = WAVMixResult::Failure::NoRoom;
        return {};
    }

    auto fail = [&](const QString &error) {
        qWarning().noquote()
            << QStringLiteral("[WAVMixer] ⚠ cannot write %1: %2").arg(outputPath, error);
        result.failure = WAVMixResult::Failure::OutputFailed;
        result.failureDetail = error;
        return MixRun{};
    };
    StagedFile staged(outputPath);
    if (!staged.isValid())
        return fail(staged.errorString());
    SF_INFO outInfo{};
    outInfo.samplerate = mixRate;
    outInfo.channels = 2;
    outInfo.format = majorFormat(outputPath) | SF_FORMAT_FLOAT;
    QString openError;
    SndfileHandle out = openSndfileForWriting(staged.path(), SFM_RDWR, outInfo, &openError);
    if (!out)
        return fail(openError);

    std::vector<float> block(static_cast<size_t>(kBlockFrames) * 2);
    std::vector<float> scratch(static_cast<size_t>(kBlockFrames) * widest);
    float peak = 0.0f;
    for (sf_count_t start = 0; start < mixFrames; start += kBlockFrames) {
        if (stopped())
            return {};
        const sf_count_t frames = std::min(kBlockFrames, mixFrames - start);
        std::fill_n(block.begin(), frames * 2, 0.0f);
        for (OpenTake &take : takes) {
            const sf_count_t from = std::max(start, take.startFrame);
            const sf_count_t to = std::min(start + frames, take.endFrame());
            if (from >= to)
                continue;
            const sf_count_t wanted = to - from;
            if (sf_readf_float(take.file.get(), scratch.data(), wanted) != wanted) {
                failedPartWay.insert(take.index, sndfileError(take.file.get()));
                return {true};
            }
            take.broken += silenceBrokenSamples(
                scratch.data(), size_t(wanted) * size_t(take.info.channels));
            addTake(block.data() + 2 * (from - start), scratch.data(), wanted, take.info.channels,
                    take.gains);
        }
        peak = std::max(peak, peakOf(block.data(), frames * 2));
        if (sf_writef_float(out.get(), block.data(), frames) != frames)
            return fail(sndfileError(out.get()));
    }
    for (const OpenTake &take : takes)
        logBrokenSamples(u"WAVMixer", paths[take.index], take.broken);
    takes.clear();

    const float limit = peak > kPeakCeiling ? kPeakCeiling / peak : 1.0f;
    // The caller's gain only ever caps the scale; a gain that is not a
    // number caps nothing.
    const float cap = std::isnan(gain) ? 1.0f : std::max(gain, 0.0f);
    const float scale = std::min(limit, cap);
    if (scale < 1.0f) {
        for (sf_count_t start = 0; start < mixFrames; start += kBlockFrames) {
            if (stopped())
                return {};
            const sf_count_t frames = std::min(kBlockFrames, mixFrames - start);
            if (sf_seek(out.get(), start, SEEK_SET | SFM_READ) != start ||
                sf_readf_float(out.get(), block.data(), frames) != frames)
                return fail(sndfileError(out.get()));
            for (sf_count_t j = 0; j < frames * 2; ++j)
                block[j] *= scale;
            if (sf_seek(out.get(), start, SEEK_SET | SFM_WRITE) != start ||
                sf_writef_float(out.get(), block.data(), frames) != frames)
                return fail(sndfileError(out.get()));
        }
    }
    if (const int error = sf_close(out.release()); error != SF_ERR_NO_ERROR)
        return fail(QString::fromUtf8(sf_error_number(error)));
    // A stop asked for from here on comes after the mix is in place; one
    // asked for before keeps it out of place, however complete it is.
    if (!stop) {
        if (!staged.commit())
            return fail(staged.errorString());
    } else {
        switch (stop->unlessRequested([&] { return staged.commit(); })) {
        case WAVMixStop::Placing::Done:
            break;
        case WAVMixStop::Placing::Failed:
            return fail(staged.errorString());
        case WAVMixStop::Placing::Stopped:
            stopped();
            return {};
        }
    }
    result.scale = scale;
    return {};
}

} // namespace

WAVMixResult mixWAVFiles(const QStringList &paths, const QList<float> &volumes,
                         const QList<float> &pans, const QString &outputPath, float gain,
                         const QList<double> &startSeconds,
                         const std::function<bool(int64_t frames)> &hasRoomFor,
                         const std::shared_ptr<WAVMixStop> &stop)
{
    // A take that fails part-way through has already been added to the
    // blocks written so far; the mix starts again without it (rare: a file
    // damaged or cut short while being mixed).
    QHash<qsizetype, QString> failedPartWay;
    WAVMixResult result;
    while (mixOnce(paths, volumes, pans, startSeconds, outputPath, gain, hasRoomFor, stop.get(),
                   failedPartWay, result)
               .restart) {
    }
    return result;
}

QFuture<WAVMixResult> mixWAVFilesAsync(const QStringList &paths, const QList<float> &volumes,
                                       const QList<float> &pans, const QString &outputPath,
                                       float gain, const QList<double> &startSeconds,
                                       const std::shared_ptr<WAVMixStop> &stop)
{
    auto promise = std::make_shared<QPromise<WAVMixResult>>();
    QFuture<WAVMixResult> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, paths, volumes, pans, outputPath, gain,
                                          startSeconds, stop] {
        SignalStack::ensureForThisThread();
        promise->addResult(
            mixWAVFiles(paths, volumes, pans, outputPath, gain, startSeconds, {}, stop));
        promise->finish();
    });
    return future;
}

} // namespace orvel
