/*
 * Converts a take to M4A, AIFF or FLAC through one shared loop, pump, which reads, silences broken
 * samples, resamples to stereo and passes each block to a callback. The two targets differ only in
 * the writer behind that callback, and each finishes its file only after pump has succeeded. The
 * count of broken samples gathers in Source, so one log entry covers the run whichever target was
 * used.
 */
#include "synthesis/audio_format_converter.h"

#include "audio/audio_file_opener.h"
#include "audio/broken_samples.h"
#include "audio/stereo_resampler.h"
#include "synthesis/export_sndfile.h"
#include "synthesis/m4a_writer.h"

#include <functional>
#include <new>
#include <vector>

namespace orvel {
namespace {

using Format = AudioExporter::Format;
using BlockWriter = std::function<std::optional<AudioExportError>(const float *, int)>;

// A depth other than 24 is written as 16 bits. With the exporter's settings this gives 24-bit FLAC
// and 16-bit big-endian AIFF.
int pcmFormat(Format format, int bitDepth)
{
    const int depth = bitDepth == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16;
    return format == Format::Flac ? SF_FORMAT_FLAC | depth : SF_FORMAT_AIFF | depth | SF_ENDIAN_BIG;
}

// The take being converted, and how many of its samples were broken.
struct Source {
    // Borrowed: the handle in convert owns the file and must outlive this struct's use.
    SNDFILE *file = nullptr;
    SF_INFO info{};
    int64_t broken = 0;
};

// Reads the source block by block, resamples to stereo at `rate` and hands
// every converted block to `write`, then drains the resampler.
std::optional<AudioExportError> pump(Source &source, int rate, const BlockWriter &write)
{
    const SF_INFO &info = source.info;
    std::vector<float> block;
    try {
        // Interleaved, so 4,096 frames of a stereo take need 8,192 floats. The count passed on
        // later is what was read, as the last block is usually shorter.
        block.resize(static_cast<size_t>(AudioFormatConverter::kBlockFrames) * info.channels);
    } catch (const std::bad_alloc &) {
        return AudioExportError::blockBufferFailed();
    }
    QString error;
    // One resampler serves the whole take, because it carries samples over from one block to the
    // next.
    const auto resampler = StereoResampler::create(info.samplerate, info.channels, rate, &error);
    if (!resampler)
        return AudioExportError::ffmpeg(0, error);
    for (;;) {
        const sf_count_t read =
            sf_readf_float(source.file, block.data(), AudioFormatConverter::kBlockFrames);
        if (read <= 0)
            break;
        // A broken sample is silence, not noise in the file.
        source.broken +=
            silenceBrokenSamples(block.data(), size_t(read) * size_t(info.channels));
        if (!resampler->convert(block.data(), static_cast<int>(read), &error))
            return AudioExportError::ffmpeg(0, error);
        if (auto failed = write(resampler->output(), resampler->outputFrames()))
            return failed;
    }
    // Checked before draining, so a take that broke off in the middle is reported rather than
    // finished as if complete.
    if (sf_error(source.file) != SF_ERR_NO_ERROR)
        return AudioExportError::sndfile(sndfileError(source.file));
    // A null block asks for what the resampler still holds, until a pass yields nothing. If the
    // passes give 30 and then 0 frames, write is called twice, so a writer must accept a block of
    // 0 frames.
    do {
        if (!resampler->convert(nullptr, 0, &error))
            return AudioExportError::ffmpeg(0, error);
        if (auto failed = write(resampler->output(), resampler->outputFrames()))
            return failed;
    } while (resampler->outputFrames() > 0);
    return std::nullopt;
}

std::optional<AudioExportError> toPCM(Source &source, const QString &destination, Format format,
                                      const AudioExporter::Settings &settings)
{
    SF_INFO outInfo{};
    outInfo.samplerate = settings.sampleRate;
    outInfo.channels = settings.channels;
    outInfo.format = pcmFormat(format, settings.bitDepth);
    AudioExportError error;
    std::optional<ExportSndfile> out = ExportSndfile::create(destination, outInfo, &error);
    if (!out)
        return error;
    // Samples beyond full scale are clipped, not wrapped round.
    sf_command(out->get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Capturing by reference is sound here because pump calls the writer only before it returns.
    if (auto failed = pump(source, settings.sampleRate, [&out](const float *stereo, int frames) {
            return out->write(stereo, frames);
        }))
        return failed;
    // Closing explicitly lets an error in the final writes fail the export.
    return out->close();
}

std::optional<AudioExportError> toM4A(Source &source, const QString &destination,
                                      const AudioExporter::Settings &settings)
{
    AudioExportError openError;
    // No channel count is passed: the blocks from pump are stereo.
    const auto writer =
        M4AWriter::open(destination, settings.sampleRate, settings.bitRate, &openError);
    if (!writer)
        return openError;
    if (auto error =
            pump(source, settings.sampleRate, [&writer](const float *stereo, int frames) {
                return writer->write(stereo, frames);
            }))
        return error;
    // Reached only when every block was written; after an error the writer is dropped without
    // finishing.
    return writer->finish();
}

} // namespace

std::optional<AudioExportError>
AudioFormatConverter::convert(const QString &source, const QString &destination, Format format)
{
    Source take;
    AudioFileOpener::Failure failure;
    const SndfileHandle in = AudioFileOpener::open(source, take.info, u"AudioExporter", &failure);
    if (!in)
        return AudioExportError::unreadableSource(failure);
    take.file = in.get();
    const AudioExporter::Settings settings = AudioExporter::settings(format);
    // Whatever is not M4A goes to toPCM, which treats anything but FLAC as AIFF. WAV must not be
    // sent here, as its settings are all zero.
    auto error = format == Format::M4a ? toM4A(take, destination, settings)
                                       : toPCM(take, destination, format, settings);
    // Logged before the result is returned, so a failed conversion also reports the broken samples
    // met so far.
    logBrokenSamples(u"AudioExporter", source, take.broken);
    return error;
}

} // namespace orvel
