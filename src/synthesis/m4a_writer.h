#pragma once

#include "synthesis/audio_export_error.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace orvel {

// Encodes interleaved float stereo as AAC into an M4A file (FFmpeg). Frames
// may come in blocks of any size; finish() writes the rest and the index. A
// writer dropped before finish() leaves an incomplete file for its caller to
// remove.
class M4AWriter {
  public:
    static std::unique_ptr<M4AWriter> open(const QString &path, int sampleRate, int64_t bitRate,
                                           AudioExportError *error);
    ~M4AWriter();
    M4AWriter(const M4AWriter &) = delete;
    M4AWriter &operator=(const M4AWriter &) = delete;

    std::optional<AudioExportError> write(const float *stereo, int frames);
    std::optional<AudioExportError> finish();

  private:
    M4AWriter() = default;
    std::optional<AudioExportError> encodeFrames(bool last);
    std::optional<AudioExportError> sendFrame(AVFrame *frame);

    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVStream *m_stream = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<float> m_pending; // interleaved frames not yet encoded
    int64_t m_nextPts = 0;
};

} // namespace orvel
