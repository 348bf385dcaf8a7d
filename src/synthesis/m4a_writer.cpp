/*
 * Turns blocks of interleaved stereo floats into AAC packets inside an MP4-family container.
 * open() sets up muxer, encoder, frame and packet and writes the header; write() queues samples in
 * m_pending, and encodeFrames() cuts them into encoder frames, which sendFrame() encodes and hands
 * to the muxer. finish() must come last: it drains the encoder, which then accepts no further
 * frame. Timestamps come from m_nextPts, a running count of samples per channel.
 */
#include "synthesis/m4a_writer.h"

#include "audio/stereo_resampler.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <algorithm>

namespace orvel {
namespace {

// FFmpeg's error, or the system's cause when its file writes failed for one
// the user can act on (FFmpeg hands on the write's errno as its code).
AudioExportError failure(int code)
{
    return AudioExportError::failedWrite(AVUNERROR(code),
                                         AudioExportError::ffmpeg(code, ffmpegErrorText(code)));
}

} // namespace

std::unique_ptr<M4AWriter> M4AWriter::open(const QString &path, int sampleRate, int64_t bitRate,
                                           AudioExportError *error)
{
    // The encoder's statistics and the muxer's remarks are not for the
    // user's terminal; errors still are.
    static const bool quiet = [] {
        // Only the default level is changed, so a level chosen elsewhere in the program stays. The
        // static makes this run once per process.
        if (av_log_get_level() == AV_LOG_INFO)
            av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    Q_UNUSED(quiet);
    // From here an early return destroys the writer, and its destructor frees whatever had been
    // made by then.
    std::unique_ptr<M4AWriter> writer(new M4AWriter);
    // "file:" keeps a colon in the path from being read as a protocol name.
    const QByteArray url = "file:" + QFile::encodeName(path);
    int status =
        avformat_alloc_output_context2(&writer->m_format, nullptr, "ipod", url.constData());
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (status < 0 || !writer->m_format || !codec) {
        *error = failure(status < 0 ? status : AVERROR_ENCODER_NOT_FOUND);
        return nullptr;
    }
    writer->m_stream = avformat_new_stream(writer->m_format, nullptr);
    writer->m_codec = avcodec_alloc_context3(codec);
    writer->m_frame = av_frame_alloc();
    writer->m_packet = av_packet_alloc();
    if (!writer->m_stream || !writer->m_codec || !writer->m_frame || !writer->m_packet) {
        *error = failure(AVERROR(ENOMEM));
        return nullptr;
    }
    AVCodecContext *c = writer->m_codec;
    // Planar floats: each channel has its own plane, which is why encodeFrames() splits the
    // interleaved input.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = sampleRate;
    c->bit_rate = bitRate;
    c->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    // One tick per sample, so a frame of 1024 samples moves the timestamp on by 1024.
    c->time_base = AVRational{1, sampleRate};
    // Must be set before avcodec_open2(): such a container keeps the codec's setup in its header,
    // not in the packets.
    if (writer->m_format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    status = avcodec_open2(c, codec, nullptr);
    if (status >= 0)
        status = avcodec_parameters_from_context(writer->m_stream->codecpar, c);
    if (status >= 0) {
        // Only a wish: avformat_write_header() may choose another time base, so sendFrame()
        // rescales each packet.
        writer->m_stream->time_base = c->time_base;
        status = avio_open(&writer->m_format->pb, url.constData(), AVIO_FLAG_WRITE);
    }
    if (status >= 0)
        status = avformat_write_header(writer->m_format, nullptr);
    if (status < 0) {
        *error = failure(status);
        return nullptr;
    }
    AVFrame *frame = writer->m_frame;
    frame->format = c->sample_fmt;
    frame->sample_rate = sampleRate;
    // A frame size of 0 means the encoder takes any count; 1024 is then simply the block size
    // used.
    frame->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    status = av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    if (status >= 0)
        status = av_frame_get_buffer(frame, 0);
    if (status < 0) {
        *error = failure(status);
        return nullptr;
    }
    return writer;
}

M4AWriter::~M4AWriter()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    // After a successful finish() pb is already null, so the file is not closed twice;
    // avformat_free_context() would not close it.
    if (m_format) {
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
    }
}

std::optional<AudioExportError> M4AWriter::write(const float *stereo, int frames)
{
    m_pending.insert(m_pending.end(), stereo, stereo + static_cast<size_t>(frames) * 2);
    return encodeFrames(false);
}

// Hands every whole encoder frame of the pending samples to the encoder;
// with `last`, also the remainder (shorter, or padded with silence when the
// encoder takes only whole frames).
std::optional<AudioExportError> M4AWriter::encodeFrames(bool last)
{
    const int frameSize = m_frame->nb_samples;
    const bool smallLast = m_codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    size_t offset = 0;
    const size_t available = m_pending.size() / 2;
    // With 1024-sample frames and 2500 pending, two frames go out and 452 samples wait; with
    // `last` those 452 go out as a third frame.
    while (available - offset >= static_cast<size_t>(frameSize) || (last && offset < available)) {
        const int count = static_cast<int>(std::min<size_t>(frameSize, available - offset));
        // The encoder may still hold the buffer of the frame sent before; writing into it without
        // this would alter audio not yet encoded.
        if (const int status = av_frame_make_writable(m_frame); status < 0)
            return failure(status);
        m_frame->nb_samples = smallLast ? count : frameSize;
        auto *left = reinterpret_cast<float *>(m_frame->data[0]);
        auto *right = reinterpret_cast<float *>(m_frame->data[1]);
        const float *source = m_pending.data() + offset * 2;
        for (int i = 0; i < count; ++i) {
            left[i] = source[2 * i];
            right[i] = source[2 * i + 1];
        }
        std::fill(left + count, left + m_frame->nb_samples, 0.0f);
        std::fill(right + count, right + m_frame->nb_samples, 0.0f);
        m_frame->pts = m_nextPts;
        m_nextPts += m_frame->nb_samples;
        offset += count;
        if (auto error = sendFrame(m_frame))
            return error;
        // Back to the full size: the next call reads its frame size from here, and a buffer
        // replaced by av_frame_make_writable() is sized by it.
        m_frame->nb_samples = frameSize;
    }
    // Erased once after the loop, so the remainder is moved to the front a single time.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(offset * 2));
    return std::nullopt;
}

// Encodes one frame (nullptr drains the encoder) and writes every packet
// the encoder has ready.
std::optional<AudioExportError> M4AWriter::sendFrame(AVFrame *frame)
{
    int status = avcodec_send_frame(m_codec, frame);
    if (status < 0)
        return failure(status);
    for (;;) {
        status = avcodec_receive_packet(m_codec, m_packet);
        // Both are normal ends: EAGAIN asks for more input, and EOF says that a drained encoder
        // has given its last packet.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return std::nullopt;
        if (status < 0)
            return failure(status);
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // This takes over the packet's data and leaves the packet blank, ready for the next round.
        status = av_interleaved_write_frame(m_format, m_packet);
        if (status < 0)
            return failure(status);
    }
}

std::optional<AudioExportError> M4AWriter::finish()
{
    if (auto error = encodeFrames(true))
        return error;
    if (auto error = sendFrame(nullptr))
        return error;
    if (const int status = av_write_trailer(m_format); status < 0)
        return failure(status);
    // Closing flushes buffered bytes, so a full disk may show only here; the status decides
    // whether the file is whole.
    if (const int status = avio_closep(&m_format->pb); status < 0)
        return failure(status);
    return std::nullopt;
}

} // namespace orvel
