#pragma once

#include "audio/audio_file_opener.h"

#include <QString>

namespace orvel {

// Why an audio export failed: the exporter's own two errors (domain
// "AudioExporter", codes 1 and 2), or the file system's, libsndfile's or
// FFmpeg's own error passed on with its description.
struct AudioExportError {
    QString domain;
    int code = 0;
    QString description; // shown to the user as it is

    static constexpr const char *kDomain = "AudioExporter";
    static constexpr int kBlockBufferFailed = 1;
    static constexpr int kPostProcessingBufferFailed = 2;

    // Error 1: the conversion's block buffer could not be made.
    static AudioExportError blockBufferFailed();
    // Error 2: the post-processing buffer could not be made.
    static AudioExportError postProcessingBufferFailed();
    static AudioExportError fileSystem(const QString &description);
    static AudioExportError sndfile(const QString &description);
    static AudioExportError ffmpeg(int code, const QString &description);
    // The take to export was refused or is no audio: libsndfile's words for
    // a file it cannot read, else the file system's reason.
    static AudioExportError unreadableSource(const AudioFileOpener::Failure &failure);
};

} // namespace orvel
