#pragma once

#include "synthesis/wav_mix_stop.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// What one mix of sung takes did: the scale it applied to the sum (at most 1;
// none when no mix was written), every input it left out and why, and, when
// nothing was written, why not.
struct WAVMixResult {
    struct Skip {
        enum class Reason {
            Missing,           // no file at the path
            Unreadable,        // not a regular file or not audio libsndfile reads, or a read failed
            SampleRateMismatch // read, but at another rate than the mix; it still lengthens the mix
        };
        qsizetype index = 0; // position in the caller's path list
        QString path;
        Reason reason = Reason::Missing;
        QString detail;        // libsndfile's own words, or why the file was not read
        int sampleRate = 0;    // SampleRateMismatch: the file's rate
        int mixSampleRate = 0; // SampleRateMismatch: the mix's rate

        // The reason as a sentence for the user (through the text lookup).
        QString description() const;
    };

    enum class Failure {
        None,
        NoReadableInput, // every input was left out
        EmptyMix,        // the inputs hold no frames
        OutputFailed,    // the output file could not be written (detail says why)
        NoRoom,          // the caller's room check refused the mix; nothing was written
        Stopped          // the caller stopped the mix; nothing was put in place
    };

    std::optional<float> scale;
    QList<Skip> skipped;
    Failure failure = Failure::None;
    QString failureDetail;

    bool succeeded() const { return scale.has_value(); }
    bool droppedAny() const { return !skipped.isEmpty(); }
};

// Mixes sung takes into one 32-bit float stereo file. Each path's volume,
// pan and start (seconds into the mix, see MixPlacement) are those at the
// same position (volume 1, pan 0 and start 0 past the end of a list; a start
// that is not a positive number is 0); a mono take is spread by the
// equal-power law, a take of two or more channels is balanced (its first
// channel left, its second right). The mix runs at the rate of the first file
// read and lasts until the last file read ends; a file at another rate is left
// out but still lengthens the mix. The
// sum is scaled down so its peak stays at 0.95, and never by more than
// `gain`. The output (WAV, or AIFF/CAF by extension) replaces the file at
// `outputPath` only once it has been written whole.
//
// Every input left out is in the result and in the diagnostic log; the
// caller decides what to tell the user.
//
// `hasRoomFor`, when set, is asked once the mix knows its length and before
// anything is written, with the frames it will write (each two channels of
// 4 bytes); false writes nothing and fails the mix with NoRoom.
//
// `stop`, when set, is heard between blocks: a mix stopped fails with
// Stopped, its partial file is removed and the file at `outputPath` is left
// as it was.
WAVMixResult mixWAVFiles(const QStringList &paths, const QList<float> &volumes,
                         const QList<float> &pans, const QString &outputPath, float gain,
                         const QList<double> &startSeconds = {},
                         const std::function<bool(int64_t frames)> &hasRoomFor = {},
                         const std::shared_ptr<WAVMixStop> &stop = {});

// The same, on a thread of the global pool.
QFuture<WAVMixResult> mixWAVFilesAsync(const QStringList &paths, const QList<float> &volumes,
                                       const QList<float> &pans, const QString &outputPath,
                                       float gain, const QList<double> &startSeconds = {},
                                       const std::shared_ptr<WAVMixStop> &stop = {});

} // namespace orvel
