#include "synthesis/audio_format_converter.h"

#include "audio/audio_file_opener.h"
#include "audio/stereo_resampler.h"
#include "synthesis/m4a_writer.h"

#include <functional>
#include <new>
#include <vector>

namespace orvel {
namespace {

using Format = AudioExporter::Format;
using BlockWriter = std::function<std::optional<AudioExportError>(const float *, int)>;

int pcmFormat(Format format, int bitDepth)
{
    const int depth = bitDepth == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16;
    return format == Format::Flac ? SF_FORMAT_FLAC | depth : SF_FORMAT_AIFF | depth | SF_ENDIAN_BIG;
}

// Reads the source block by block, resamples to stereo at `rate` and hands
// every converted block to `write`, then drains the resampler.
std::optional<AudioExportError> pump(SNDFILE *source, const SF_INFO &info, int rate,
                                     const BlockWriter &write)
{
    std::vector<float> block;
    try {
        block.resize(static_cast<size_t>(AudioFormatConverter::kBlockFrames) * info.channels);
    } catch (const std::bad_alloc &) {
        return AudioExportError::blockBufferFailed();
    }
    QString error;
    const auto resampler = StereoResampler::create(info.samplerate, info.channels, rate, &error);
    if (!resampler)
        return AudioExportError::ffmpeg(0, error);
    for (;;) {
        const sf_count_t read =
            sf_readf_float(source, block.data(), AudioFormatConverter::kBlockFrames);
        if (read <= 0)
            break;
        if (!resampler->convert(block.data(), static_cast<int>(read), &error))
            return AudioExportError::ffmpeg(0, error);
        if (auto failed = write(resampler->output(), resampler->outputFrames()))
            return failed;
    }
    if (sf_error(source) != SF_ERR_NO_ERROR)
        return AudioExportError::sndfile(sndfileError(source));
    do {
        if (!resampler->convert(nullptr, 0, &error))
            return AudioExportError::ffmpeg(0, error);
        if (auto failed = write(resampler->output(), resampler->outputFrames()))
            return failed;
    } while (resampler->outputFrames() > 0);
    return std::nullopt;
}

std::optional<AudioExportError> toPCM(SNDFILE *source, const SF_INFO &info,
                                      const QString &destination, Format format,
                                      const AudioExporter::Settings &settings)
{
    SF_INFO outInfo{};
    outInfo.samplerate = settings.sampleRate;
    outInfo.channels = settings.channels;
    outInfo.format = pcmFormat(format, settings.bitDepth);
    SndfileHandle out = openSndfileForWriting(destination, SFM_WRITE, outInfo);
    if (!out)
        return AudioExportError::sndfile(sndfileError(nullptr));
    // Samples beyond full scale are clipped, not wrapped round.
    sf_command(out.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    auto error = pump(source, info, settings.sampleRate,
                      [&out](const float *stereo, int frames) -> std::optional<AudioExportError> {
                          if (sf_writef_float(out.get(), stereo, frames) != frames)
                              return AudioExportError::sndfile(sndfileError(out.get()));
                          return std::nullopt;
                      });
    if (error)
        return error;
    if (const int status = sf_close(out.release()); status != SF_ERR_NO_ERROR)
        return AudioExportError::sndfile(QString::fromUtf8(sf_error_number(status)));
    return std::nullopt;
}

std::optional<AudioExportError> toM4A(SNDFILE *source, const SF_INFO &info,
                                      const QString &destination,
                                      const AudioExporter::Settings &settings)
{
    AudioExportError openError;
    const auto writer =
        M4AWriter::open(destination, settings.sampleRate, settings.bitRate, &openError);
    if (!writer)
        return openError;
    if (auto error =
            pump(source, info, settings.sampleRate, [&writer](const float *stereo, int frames) {
                return writer->write(stereo, frames);
            }))
        return error;
    return writer->finish();
}

} // namespace

std::optional<AudioExportError>
AudioFormatConverter::convert(const QString &source, const QString &destination, Format format)
{
    SF_INFO info{};
    AudioFileOpener::Failure failure;
    SndfileHandle in = AudioFileOpener::open(source, info, u"AudioExporter", &failure);
    if (!in)
        return AudioExportError::unreadableSource(failure);
    const AudioExporter::Settings settings = AudioExporter::settings(format);
    if (format == Format::M4a)
        return toM4A(in.get(), info, destination, settings);
    return toPCM(in.get(), info, destination, format, settings);
}

} // namespace orvel
