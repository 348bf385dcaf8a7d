#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace orvel {

// Peak and RMS summary of one sung WAV file, one pair of levels per bin of
// sample frames, plus whole-file health figures. Views draw this instead of the
// raw samples. An instance is made once by the analysis and then only read, so
// it is handed around as a shared pointer to const.
class WaveformData
{
public:
    using Shared = std::shared_ptr<const WaveformData>;

    // Reads and summarises the file off the caller's thread. The future yields
    // nullptr when the file is missing or cannot be read as audio.
    static QFuture<Shared> load(const QString &path, int samplesPerPeak);

    // The analysis itself, on the calling thread.
    static Shared analyze(const QString &path, int samplesPerPeak);

    const QList<float> &peaks() const { return m_peaks; }
    const QList<float> &rmsPeaks() const { return m_rmsPeaks; }
    float maxRMS() const { return m_maxRMS; }
    double sampleRate() const { return m_sampleRate; }
    int64_t totalFrames() const { return m_totalFrames; }
    int samplesPerPeak() const { return m_samplesPerPeak; }
    float peakAmplitude() const { return m_peakAmplitude; }
    float dcOffset() const { return m_dcOffset; }
    int64_t clippingCount() const { return m_clippingCount; }

    // Largest bin peak over the span of audio between two times in seconds.
    float peak(double from, double to) const;
    // Level of the span: the quadratic mean of whole bins, or an interpolation
    // between bin centres for a span shorter than one bin.
    float rms(double from, double to) const;

private:
    class Accumulator;
    WaveformData() = default;

    double binPosition(double seconds) const;
    int64_t clampedBin(double position) const;

    QList<float> m_peaks;
    QList<float> m_rmsPeaks;
    float m_maxRMS = 0.0f;
    double m_sampleRate = 48000.0;
    int64_t m_totalFrames = 0;
    int m_samplesPerPeak = 256;
    float m_peakAmplitude = 0.0f;
    float m_dcOffset = 0.0f;
    int64_t m_clippingCount = 0;
};

} // namespace orvel
