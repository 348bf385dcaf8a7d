/*
 * Generates test tones, joins them into interleaved buffers and writes them to disk, and reads
 * audio files back whole as interleaved floats. A sine is one channel, interleave merges several,
 * and writeAudio takes the merged buffer. Both readers fill a DecodedAudio, whose peak methods
 * then scan its samples; a file that can't be opened gives an empty optional.
 */
#include "audio_test_files.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvel::test {

float DecodedAudio::peak() const
{
    // Magnitudes are compared, so a trough of -0.8 beats a crest of 0.5; with no samples the peak
    // stays 0.
    float p = 0.0f;
    for (const float s : samples)
        p = std::max(p, std::fabs(s));
    return p;
}

float DecodedAudio::channelPeak(int channel) const
{
    float p = 0.0f;
    for (int64_t i = 0; i < frames; ++i)
        p = std::max(p, std::fabs(sample(i, channel)));
    return p;
}

bool writeAudio(const QString &path, int sampleRate, int channels,
                const std::vector<float> &samples, int format)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The vector counts single samples while libsndfile counts frames: 96000 samples in 2 channels
    // are 48000 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    // Closing comes first in the condition so that the file is closed even after a short write.
    return sf_close(file) == 0 && ok;
}

std::vector<float> sine(int64_t frames, int sampleRate, double hz, float peak)
{
    std::vector<float> s(static_cast<size_t>(frames));
    // Phase starts at zero. At 48000 Hz, a 12000 Hz tone with peak 0.5 gives about 0, 0.5, 0,
    // -0.5.
    for (int64_t i = 0; i < frames; ++i)
        s[i] = static_cast<float>(peak *
                                  std::sin(2 * M_PI * hz * static_cast<double>(i) / sampleRate));
    return s;
}

std::vector<float> interleave(const std::vector<std::vector<float>> &channels)
{
    // The first channel sets the length, so there must be at least one and none may be shorter.
    // {1,2} and {3,4} become 1,3,2,4.
    const size_t frames = channels.front().size();
    std::vector<float> out;
    out.reserve(frames * channels.size());
    for (size_t i = 0; i < frames; ++i)
        for (const auto &channel : channels)
            out.push_back(channel[i]);
    return out;
}

std::optional<DecodedAudio> readWithSndfile(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    DecodedAudio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    audio.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    audio.frames = sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    // Cuts the buffer to the frames really read, which may be fewer than the header declared.
    audio.samples.resize(static_cast<size_t>(audio.frames) * info.channels);
    return audio;
}

std::optional<DecodedAudio> decodeWithFFmpeg(const QString &path)
{
    AVFormatContext *format = nullptr;
    // The prefix keeps FFmpeg from taking a colon in the path for a protocol name.
    const QByteArray url = "file:" + QFile::encodeName(path);
    if (avformat_open_input(&format, url.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> formatGuard(
        format, [](AVFormatContext *f) { avformat_close_input(&f); });
    if (avformat_find_stream_info(format, nullptr) < 0)
        return std::nullopt;
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return std::nullopt;
    AVCodecContext *context = avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> contextGuard(
        context, [](AVCodecContext *c) { avcodec_free_context(&c); });
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    if (avcodec_open2(context, codec, nullptr) < 0)
        return std::nullopt;

    DecodedAudio audio;
    audio.sampleRate = context->sample_rate;
    audio.channels = context->ch_layout.nb_channels;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // One packet can yield no frame or several, so this receives until the decoder has nothing
    // more to give.
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) >= 0) {
            // Planar audio has one buffer per channel, packed audio a single shared one. In
            // stereo, frame 3 of channel 1 is data[1][3] when planar and data[0][7] when packed.
            const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
            for (int i = 0; i < frame->nb_samples; ++i) {
                for (int c = 0; c < audio.channels; ++c) {
                    const float *data =
                        reinterpret_cast<const float *>(frame->data[planar ? c : 0]);
                    audio.samples.push_back(planar ? data[i] : data[i * audio.channels + c]);
                }
            }
            audio.frames += frame->nb_samples;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    // A null packet marks the end of input; without it, frames the decoder still holds back would
    // be lost.
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    return audio;
}

} // namespace orvel::test
