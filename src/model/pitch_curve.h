#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// NEUTRINO's pitch curve ("output.f0"): one fundamental frequency per
// analysis frame, written as raw little-endian 32-bit floats without a
// header. The editor reads it after a synthesis, edits it with the
// operations below and writes it back for the next synthesis, so the
// writer must produce exactly the bytes NEUTRINO expects.
class PitchCurve
{
public:
    static constexpr double defaultFrameIntervalSec = 0.005;
    // A larger file is refused unread: at 5 ms a frame it would be days of song.
    static constexpr int64_t maxFileBytes = 268'435'456;

    // Frequencies in Hz, one per frame in time order; a value that is not
    // above 0 marks an unvoiced frame.
    QList<float> frequencies;
    // Seconds per frame; frame i starts at i * frameIntervalSec.
    double frameIntervalSec = defaultFrameIntervalSec;

    // Reads the file at `path`; none when it cannot be read, is not a
    // regular file, is above maxFileBytes or holds no whole frame. Bad
    // frames are repaired and reported in the log.
    static std::optional<PitchCurve> load(const QString &path);
    // The same for bytes already in memory.
    static std::optional<PitchCurve> fromBytes(const QByteArray &bytes);

    // Replaces the file at `path` atomically; false when that failed.
    bool write(const QString &path) const;
    QByteArray toBytes() const;

    // The frame that holds time `seconds`, or none outside the curve
    // (also for times that are not finite).
    std::optional<qsizetype> frameIndex(double seconds) const;
    // Frequency at `seconds`, interpolated towards a voiced next frame;
    // 0 when unvoiced or outside the curve.
    float value(double seconds) const;

    // Fits the frame interval to the length of the synthesised audio and
    // returns the interval in force afterwards.
    double calibrate(double durationSec);

    // Moving average over `window` frames of the voiced frames between
    // `from` and `to` (seconds, both frames included).
    void smooth(double from, double to, int window);
    // Sets every voiced frame between `from` and `to` to their median.
    void straighten(double from, double to);

private:
    // First and last frame of an edited range; false when the range is
    // empty or starts outside the curve.
    bool editRange(double from, double to, qsizetype &first, qsizetype &last) const;
};

} // namespace orvel
