#pragma once

#include "synthesis/audio_export_error.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// Writes a synthesised take, at a place the user chose, as WAV, M4A (AAC),
// AIFF or FLAC, optionally normalised to a target peak and faded in and out.
// The destination is replaced only by a complete file: a failed export
// leaves the file that was there, and no scratch file behind.
class AudioExporter {
  public:
    // In the order the export choices list them.
    enum class Format { Wav, M4a, Aiff, Flac };

    struct Options {
        bool normalize = false;
        bool fadeIn = false;
        bool fadeOut = false;
        double fadeMilliseconds = 50.0;
        float targetPeak = 0.891f; // linear sample value

        bool anyOn() const { return normalize || fadeIn || fadeOut; }
    };

    // What a converted format is written as (WAV is a copy and keeps the
    // take's own rate and channels).
    struct Settings {
        int sampleRate = 44100;
        int channels = 2;
        int bitDepth = 0;    // PCM formats
        int64_t bitRate = 0; // AAC
    };

    // The text shown for the format, which also identifies it: "WAV",
    // "M4A (AAC)", "AIFF", "FLAC".
    static QString rawValue(Format format);
    static std::optional<Format> fromRawValue(const QString &raw);
    static QList<Format> allCases();
    static Settings settings(Format format);

    // With any option on, the take is first post-processed into a scratch
    // file "orvel_pp_<UUID>.wav" in the private temporary folder, removed on
    // every path. WAV is then copied byte for byte; the other formats are
    // converted (to stereo at the format's rate). A WAV export without
    // options of a take that holds broken samples (broken_samples.h) is
    // post-processed too, which keeps every other sample as it is, and the
    // log says so. None on success.
    static std::optional<AudioExportError> exportFile(const QString &source,
                                                      const QString &destination, Format format,
                                                      const Options &options);

    // Gain (normalising the peak to the target, unless the take is at or
    // below 0.001) and linear fades of up to a quarter of the take each,
    // written as 32-bit float WAV at the take's own rate and channels. A take
    // of no frames is copied unchanged.
    static std::optional<AudioExportError>
    postProcess(const QString &source, const QString &destination, const Options &options);

    // Copies the bytes of a regular file (a FIFO or a device is refused at
    // once) into an existing or new file.
    static std::optional<AudioExportError> copyContents(const QString &from, const QString &to);
};

} // namespace orvel
