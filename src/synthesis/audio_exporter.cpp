/*
 * Turns a take into an export file in stages. If processing is needed, a first pass writes a
 * 32-bit float WAV to a scratch path; then that file, or the take itself, is copied for WAV or
 * converted for the other formats. The last stage writes to a staged file and commits it at the
 * very end, so the order of steps is what protects the user's old file. Errors travel back as
 * optionals, empty meaning success, and nothing is remembered between calls.
 */
#include "synthesis/audio_exporter.h"

#include "audio/audio_file_opener.h"
#include "audio/broken_samples.h"
#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/private_temp_folder.h"
#include "synthesis/audio_format_converter.h"
#include "synthesis/export_sndfile.h"
#include "synthesis/staged_file.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <vector>

#include <unistd.h>

namespace orvel {
namespace {

// A take this quiet is left at its level rather than raised to the target.
constexpr float kNormalizeFloor = 0.001f;
constexpr qsizetype kCopyBlockBytes = 1 << 20;
// Counted in frames, not samples: the scan buffer holds this many times the channel count, so
// 131,072 floats for a stereo take.
constexpr sf_count_t kScanBlockFrames = 65536;

// Removes the file at the path when the scope ends, whatever happened.
class ScratchFile {
  public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}
    ~ScratchFile()
    {
        // An empty path means no scratch file was made, and the guard then does nothing.
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    // Not copyable: the first copy to go out of scope would remove a file the other still guards.
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

  private:
    QString m_path;
};

// One factor for the whole take, from the largest absolute sample over all channels, so the
// balance between channels stays. With a peak of 0.5 and a target of 0.891 the gain is 1.782.
float gainFor(const std::vector<float> &samples, const AudioExporter::Options &options)
{
    if (!options.normalize || !std::isfinite(options.targetPeak))
        return 1.0f;
    float peak = 0.0f;
    for (const float s : samples)
        peak = std::max(peak, std::fabs(s));
    // The comparison is strict, so a peak of exactly 0.001 keeps its level. It also keeps a silent
    // take, whose peak is 0, from being divided by.
    return peak > kNormalizeFloor ? options.targetPeak / peak : 1.0f;
}

// Fade length in frames: the fade time at the take's rate, cut to whole
// frames, at most a quarter of the take; -1 (no fades) for a negative or
// meaningless time.
int64_t fadeFrames(const AudioExporter::Options &options, int sampleRate)
{
    // 50 ms at 48,000 Hz gives 2,400 frames. The limit of a quarter of the take is applied by
    // postProcess, not here.
    return clampDoubleToInt64(options.fadeMilliseconds / 1000.0 * sampleRate, -1, kInt64Max, -1);
}

// Scales the interleaved samples in place, with one factor per frame for all its channels. With
// fades of 4 frames, the first four are scaled by 0, 0.25, 0.5 and 0.75 and the last four by 1,
// 0.75, 0.5 and 0.25, each times the gain. A fade length of 0 meets neither condition below, so it
// is never divided by.
void applyGainAndFades(std::vector<float> &samples, int64_t frames, int channels, float gain,
                       int64_t fadeIn, int64_t fadeOut)
{
    for (int64_t i = 0; i < frames; ++i) {
        float factor = gain;
        // The first frame of a fade-in is silent; the last of a fade-out keeps 1/M.
        if (i < fadeIn)
            factor *= static_cast<float>(i) / static_cast<float>(fadeIn);
        if (frames - i <= fadeOut)
            factor *= static_cast<float>(frames - i) / static_cast<float>(fadeOut);
        // Frame i starts at i times the channel count: frame 3 of a stereo take is at samples 6
        // and 7.
        float *frame = samples.data() + i * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] *= factor;
    }
}

// Takes only the rate and channel count from the source. Float samples can hold values beyond full
// scale, so a target peak above 1 is not clipped at this stage.
std::optional<AudioExportError> writeFloatWAV(const QString &path,
                                              const std::vector<float> &samples, int64_t frames,
                                              const SF_INFO &source)
{
    SF_INFO info{};
    info.samplerate = source.samplerate;
    info.channels = source.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    AudioExportError error;
    std::optional<ExportSndfile> file = ExportSndfile::create(path, info, &error);
    if (!file)
        return error;
    if (auto failed = file->write(samples.data(), frames))
        return failed;
    // Closed explicitly so that an error raised while finishing the file reaches the caller.
    return file->close();
}

// Whether the take, read as every reader of takes reads it, holds a broken
// sample. A file the door refuses fails the export as a copy of it would; an
// empty file or bytes that do not read as audio hold none and are copied as
// they are.
std::optional<AudioExportError> findBrokenSamples(const QString &source, bool *found)
{
    *found = false;
    SF_INFO info{};
    AudioFileOpener::Failure failure;
    const SndfileHandle file = AudioFileOpener::open(source, info, u"AudioExporter", &failure);
    if (!file) {
        using Refusal = AudioFileOpener::Refusal;
        // Leaves the flag false without an error, so exportFile goes on to its plain copy.
        if (failure.refusal == Refusal::Empty || failure.refusal == Refusal::NotAudio)
            return std::nullopt;
        return AudioExportError::unreadableSource(failure);
    }
    std::vector<float> block(size_t(kScanBlockFrames) * size_t(std::max(info.channels, 1)));
    // Stops at the first block with a broken sample, since one is enough to require processing.
    // The silencing only touches this buffer, which is then thrown away; postProcess reads the
    // take afresh and repairs it there.
    while (!*found) {
        const sf_count_t read = sf_readf_float(file.get(), block.data(), kScanBlockFrames);
        if (read <= 0)
            break;
        *found = silenceBrokenSamples(block.data(), size_t(read) * size_t(info.channels)) > 0;
    }
    return std::nullopt;
}

} // namespace

// This text is what fromRawValue compares against, so changing a string here also changes which
// stored or chosen values are recognised.
QString AudioExporter::rawValue(Format format)
{
    switch (format) {
    case Format::Wav:
        return QStringLiteral("WAV");
    case Format::M4a:
        return QStringLiteral("M4A (AAC)");
    case Format::Aiff:
        return QStringLiteral("AIFF");
    case Format::Flac:
        return QStringLiteral("FLAC");
    }
    return {};
}

// The match is exact, including case: "wav" gives none. A format left out of allCases could not be
// found here.
std::optional<AudioExporter::Format> AudioExporter::fromRawValue(const QString &raw)
{
    for (const Format format : allCases()) {
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

QList<AudioExporter::Format> AudioExporter::allCases()
{
    return {Format::Wav, Format::M4a, Format::Aiff, Format::Flac};
}

// The values are in the order rate, channels, bit depth, bit rate; a 0 marks a field the format
// does not use. WAV gets all zeros because exportFile copies it instead of converting it.
AudioExporter::Settings AudioExporter::settings(Format format)
{
    switch (format) {
    case Format::M4a:
        return {44100, 2, 0, 192000};
    case Format::Aiff:
        return {44100, 2, 16, 0};
    case Format::Flac:
        return {48000, 2, 24, 0};
    case Format::Wav:
        break;
    }
    return {0, 0, 0, 0};
}

std::optional<AudioExportError> AudioExporter::exportFile(const QString &source,
                                                          const QString &destination, Format format,
                                                          const Options &options)
{
    bool process = options.anyOn();
    // Only a plain WAV copy needs this scan. The processing pass and the converter each silence
    // broken samples as they read.
    if (!process && format == Format::Wav) {
        // A copy would hand on the samples the mix and the player silence.
        if (auto error = findBrokenSamples(source, &process))
            return error;
        if (process)
            qWarning().noquote()
                << QStringLiteral("[AudioExporter] ⚠ %1: 壊れたサンプルがあるため、そのまま複製せず"
                                  "それを 0 にして 32 ビット浮動小数点の WAV に書き出します")
                       .arg(source);
    }
    // The file the last step reads: the take itself, or the scratch file once processing is
    // chosen.
    QString working = source;
    QString scratchPath;
    if (process) {
        scratchPath =
            PrivateTempFolder::newFilePath(QStringLiteral("orvel_pp_"), QStringLiteral(".wav"));
        if (scratchPath.isEmpty())
            return AudioExportError::fileSystem(AppLanguage::shared().localized(
                QStringLiteral("一時フォルダを作成できませんでした")));
        working = scratchPath;
    }
    // Lives to the end of the function, because the copy or conversion below still reads the
    // scratch file. It is set up before postProcess runs, so a failure there is cleaned up too.
    const ScratchFile scratch(scratchPath);
    if (process) {
        if (auto error = postProcess(source, scratchPath, options))
            return error;
    }

    StagedFile staged(destination);
    if (!staged.isValid())
        return AudioExportError::fileSystem(staged.errorString());
    const auto error = format == Format::Wav
                           ? copyContents(working, staged.path())
                           : AudioFormatConverter::convert(working, staged.path(), format);
    if (error)
        return error;
    if (!staged.commit())
        return AudioExportError::fileSystem(staged.errorString());
    return std::nullopt;
}

// Holds the whole take in memory, since the peak must be known before the first sample can be
// scaled. The order matters: silence broken samples, measure the peak, then apply gain and fades.
std::optional<AudioExportError> AudioExporter::postProcess(const QString &source,
                                                           const QString &destination,
                                                           const Options &options)
{
    SF_INFO info{};
    AudioFileOpener::Failure failure;
    SndfileHandle file = AudioFileOpener::open(source, info, u"AudioExporter", &failure);
    if (!file)
        return AudioExportError::unreadableSource(failure);
    StagedFile staged(destination);
    if (!staged.isValid())
        return AudioExportError::fileSystem(staged.errorString());

    const int channels = info.channels;
    std::vector<float> samples;
    try {
        // A negative frame or channel count counts as 0, as a cast to size_t would turn it into a
        // huge size.
        samples.resize(static_cast<size_t>(std::max<sf_count_t>(info.frames, 0)) *
                       static_cast<size_t>(std::max(channels, 0)));
    } catch (const std::bad_alloc &) {
        return AudioExportError::postProcessingBufferFailed();
    }
    // Read to the end of the file, however many frames the header promised.
    int64_t frames = 0;
    // A read may return fewer frames than asked. If 6 of 10 arrive, the next read lands at frame 6
    // and asks for 4.
    while (frames < info.frames) {
        const sf_count_t read =
            sf_readf_float(file.get(), samples.data() + frames * channels, info.frames - frames);
        if (read <= 0)
            break;
        frames += read;
    }
    // The frame count alone cannot tell the end of the file from a failed read; the handle's error
    // state can.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        return AudioExportError::sndfile(sndfileError(file.get()));
    file.reset();
    // Broken samples are silence, or the peak the take is normalised by
    // would be absurd and the whole take scaled to nothing.
    logBrokenSamples(u"AudioExporter", source,
                     silenceBrokenSamples(samples.data(), size_t(frames) * size_t(channels)));

    std::optional<AudioExportError> error;
    if (frames == 0 || channels < 1) {
        error = copyContents(source, staged.path());
    } else {
        // Drops the unfilled tail when the file held fewer frames than its header promised.
        samples.resize(static_cast<size_t>(frames) * channels);
        const int64_t fade = fadeFrames(options, info.samplerate);
        // With at most a quarter each, the two fades never overlap. For 8,000 frames a 2,400-frame
        // fade is cut to 2,000; a take under 4 frames gets none.
        const int64_t quarter = frames / 4;
        const int64_t fadeIn = options.fadeIn && fade >= 0 ? std::min(quarter, fade) : 0;
        const int64_t fadeOut = options.fadeOut && fade >= 0 ? std::min(quarter, fade) : 0;
        // The gain is worked out before the samples change, so the peak is that of the take
        // without fades.
        applyGainAndFades(samples, frames, channels, gainFor(samples, options), fadeIn, fadeOut);
        error = writeFloatWAV(staged.path(), samples, frames, info);
    }
    if (error)
        return error;
    if (!staged.commit())
        return AudioExportError::fileSystem(staged.errorString());
    return std::nullopt;
}

std::optional<AudioExportError> AudioExporter::copyContents(const QString &from, const QString &to)
{
    AudioFileOpener::Failure failure;
    const ReadOnlyFile in = AudioFileOpener::openBytes(from, u"AudioExporter", &failure);
    if (!in.isOpen())
        return AudioExportError::unreadableSource(failure);
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return AudioExportError::fileSystem(out.errorString());
    // A disk that takes part of a block fails the next write, and Qt then
    // says only "Unknown error": the system's cause is taken instead.
    auto failedWrite = [&out] {
        // Saved first, as later calls may overwrite errno.
        const int cause = errno;
        return AudioExportError::failedWrite(cause,
                                             AudioExportError::fileSystem(out.errorString()));
    };
    QByteArray block(kCopyBlockBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in.descriptor(), block.data(), size_t(block.size()));
        // A read interrupted by a signal before any data arrived is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AudioExportError::fileSystem(qt_error_string(errno));
        if (got == 0)
            break;
        // Cleared so that failedWrite cannot pick up a cause left by an earlier call.
        errno = 0;
        if (out.write(block.constData(), got) != got)
            return failedWrite();
    }
    errno = 0;
    if (!out.flush())
        return failedWrite();
    out.close();
    // close() returns nothing, so a failure in it shows only in the error state.
    if (out.error() != QFileDevice::NoError)
        return failedWrite();
    return std::nullopt;
}

} // namespace orvel
