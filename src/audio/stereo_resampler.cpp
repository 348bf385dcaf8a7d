/*
 * Wraps one libswresample context, set up in create() and then fed block by block through
 * convert(). The context carries filter history between calls, so the blocks must follow each
 * other in the stream, and a jump needs a new resampler.
 */
#include "audio/stereo_resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <vector>

namespace orvel {

QString ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

std::unique_ptr<StereoResampler> StereoResampler::create(int inputRate, int inputChannels,
                                                         int outputRate, QString *error)
{
    AVChannelLayout inputLayout{};
    av_channel_layout_default(&inputLayout, inputChannels);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext *context = nullptr;
    int status = swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, outputRate, &inputLayout,
                                     AV_SAMPLE_FMT_FLT, inputRate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    // Takes ownership before the status is checked, so each early return below frees the context.
    std::unique_ptr<StereoResampler> resampler(new StereoResampler(context));
    if (status < 0) {
        *error = ffmpegErrorText(status);
        return nullptr;
    }
    // Our own matrix rather than FFmpeg's downmix and upmix rules, which
    // would lower a mono take by 3 dB on each side.
    std::vector<double> matrix(static_cast<size_t>(2) * inputChannels, 0.0);
    // The matrix has a row of input weights for each side. With six channels, index 0 sends the
    // first to the left and index 7 the second to the right; with mono, indexes 0 and 1 both take
    // the one channel.
    matrix[0] = 1.0;
    matrix[inputChannels + (inputChannels > 1 ? 1 : 0)] = 1.0;
    // libswresample accepts a custom matrix only before swr_init().
    status = swr_set_matrix(context, matrix.data(), inputChannels);
    if (status >= 0)
        status = swr_init(context);
    if (status < 0) {
        *error = ffmpegErrorText(status);
        return nullptr;
    }
    return resampler;
}

StereoResampler::~StereoResampler()
{
    swr_free(&m_context);
}

bool StereoResampler::convert(const float *input, int frames, QString *error)
{
    // An upper bound that includes frames held from earlier calls.
    const int capacity = swr_get_out_samples(m_context, frames);
    if (capacity < 0) {
        *error = ffmpegErrorText(capacity);
        return false;
    }
    // The extra frame keeps the storage non-empty when the bound is 0.
    m_output.resize(static_cast<size_t>(capacity) * 2 + 2);
    auto *out = reinterpret_cast<uint8_t *>(m_output.data());
    const auto *in = reinterpret_cast<const uint8_t *>(input);
    const int converted = swr_convert(m_context, &out, capacity, input ? &in : nullptr, frames);
    if (converted < 0) {
        *error = ffmpegErrorText(converted);
        m_outputFrames = 0;
        return false;
    }
    m_outputFrames = converted;
    return true;
}

} // namespace orvel
