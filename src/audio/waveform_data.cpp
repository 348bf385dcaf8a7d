/*
 * Reads an audio file in one pass into bins of peak and RMS level plus figures for the whole file,
 * then answers level queries by time span. analyze() streams blocks through the Accumulator, whose
 * finish() must run before the results are read; load() does the same on a pool thread. Queries
 * turn seconds into a fractional bin position with binPosition() and into a valid index with
 * clampedBin(). A file that cannot be opened or read through gives null, while an empty one gives
 * a result without bins.
 */
#include "audio/waveform_data.h"

#include "audio/audio_file_opener.h"
#include "audio/broken_samples.h"
#include "base/signal_stack.h"

#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace orvel {

namespace {

// Also keeps a bin width of zero or less from reaching the divisions by it.
constexpr int kMinimumSamplesPerPeak = 8;
constexpr int64_t kReadBlockFrames = 65536;
constexpr int kSmoothingWidth = 5;

// The shortest decimal text that reads back as the same 32-bit float, written
// the way the diagnostics have always shown it: "0.0", "1.0", "0.00042", "1e-05".
QString shortestFloatText(float value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan")
                                 : (value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    const float magnitude = std::fabs(value);
    // From 16777216 (2^24) on, a 32-bit float no longer holds every whole number, so the text
    // changes to exponent form, as it does below 0.0001.
    const bool fixed = magnitude == 0.0f || (magnitude >= 1e-4f && magnitude < 16777216.0f);
    char buffer[64];
    const auto result = fixed ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                              std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value,
                                              std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // to_chars writes 1.0 as "1" in fixed form, hence the added ".0".
    if (fixed && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// The sample of the loudest channel stands for the frame; on equal magnitude
// the lower channel wins.
float frameValue(const float *frame, int channels)
{
    // The sign is kept, because the DC offset is summed from these values: a frame of 0.3 and -0.5
    // gives -0.5.
    float value = frame[0];
    for (int channel = 1; channel < channels; ++channel) {
        if (std::fabs(frame[channel]) > std::fabs(value))
            value = frame[channel];
    }
    return value;
}

void smoothRms(QList<float> &rms)
{
    const qsizetype count = rms.size();
    if (count < kSmoothingWidth)
        return;
    // The averages must read unsmoothed values. This copy shares its data until the first write to
    // `rms` detaches it.
    const QList<float> raw = rms;
    const qsizetype half = kSmoothingWidth / 2;
    for (qsizetype i = 0; i < count; ++i) {
        // The window shrinks at the ends instead of counting missing bins as zero. Levels 1, 0, 0,
        // 0, 0 become 1/3, 1/4, 1/5, 0, 0.
        const qsizetype lo = std::max<qsizetype>(0, i - half);
        const qsizetype hi = std::min<qsizetype>(count - 1, i + half);
        float sum = 0.0f;
        for (qsizetype j = lo; j <= hi; ++j)
            sum += raw[j];
        rms[i] = sum / static_cast<float>(hi - lo + 1);
    }
}

} // namespace

// One pass over the frames, bin by bin, without holding the whole file.
class WaveformData::Accumulator
{
public:
    Accumulator(WaveformData &target, int samplesPerPeak)
        : m_target(target), m_samplesPerPeak(samplesPerPeak)
    {
    }

    void addFrame(float value)
    {
        const float magnitude = std::fabs(value);
        m_binPeak = std::max(m_binPeak, magnitude);
        m_filePeak = std::max(m_filePeak, magnitude);
        // Counts frames at or beyond full scale, once per frame however many channels clip.
        if (magnitude >= 1.0f)
            ++m_clipped;
        // Signed and in double, so that small offsets survive the sum over a long file.
        m_sum += value;
        m_binSquares += value * value;
        ++m_binFrames;
        ++m_frames;
        if (m_binFrames == m_samplesPerPeak)
            closeBin();
    }

    void finish()
    {
        // The last bin may be partly filled and is divided by its own frame count: 20 frames at 8
        // per bin give bins of 8, 8 and 4.
        if (m_binFrames > 0)
            closeBin();
        smoothRms(m_target.m_rmsPeaks);
        // Taken after smoothing, so the maximum belongs to the levels that rms() reads.
        for (float level : std::as_const(m_target.m_rmsPeaks))
            m_target.m_maxRMS = std::max(m_target.m_maxRMS, level);
        m_target.m_totalFrames = m_frames;
        m_target.m_peakAmplitude = m_filePeak;
        m_target.m_clippingCount = m_clipped;
        m_target.m_dcOffset =
            m_frames > 0 ? static_cast<float>(m_sum / static_cast<double>(m_frames)) : 0.0f;
    }

private:
    // Called only with at least one frame in the bin, so the division is never by zero.
    void closeBin()
    {
        m_target.m_peaks.append(m_binPeak);
        m_target.m_rmsPeaks.append(std::sqrt(m_binSquares / static_cast<float>(m_binFrames)));
        m_binPeak = 0.0f;
        m_binSquares = 0.0f;
        m_binFrames = 0;
    }

    WaveformData &m_target;
    int m_samplesPerPeak;
    float m_binPeak = 0.0f;
    float m_binSquares = 0.0f;
    int m_binFrames = 0;
    float m_filePeak = 0.0f;
    double m_sum = 0.0;
    int64_t m_frames = 0;
    int64_t m_clipped = 0;
};

WaveformData::Shared WaveformData::analyze(const QString &path, int samplesPerPeak)
{
    SF_INFO info{};
    const SndfileHandle file = AudioFileOpener::open(path, info, u"WaveformData");
    if (!file)
        return nullptr;

    const int channels = std::max(1, info.channels);
    const int spp = std::max(kMinimumSamplesPerPeak, samplesPerPeak);
    std::shared_ptr<WaveformData> result(new WaveformData);
    result->m_sampleRate = static_cast<double>(info.samplerate);
    result->m_samplesPerPeak = spp;
    if (info.frames > 0) {
        // Rounded up for a partial last bin: (20 + 7) / 8 = 3. The header's count only reserves
        // memory; the frames actually read decide the number of bins.
        const int64_t bins = (info.frames + spp - 1) / spp;
        result->m_peaks.reserve(bins);
        result->m_rmsPeaks.reserve(bins);
    }

    Accumulator accumulator(*result, spp);
    std::vector<float> block(static_cast<size_t>(kReadBlockFrames) * channels);
    int64_t broken = 0;
    for (;;) {
        // Counts in frames, not samples, so the block holds `read * channels` valid floats.
        const sf_count_t read = sf_readf_float(file.get(), block.data(), kReadBlockFrames);
        if (read <= 0)
            break;
        // Has to come before the frames are added up, since a single NaN would spread through the
        // running sums.
        broken += silenceBrokenSamples(block.data(), size_t(read) * size_t(channels));
        for (sf_count_t frame = 0; frame < read; ++frame)
            accumulator.addFrame(frameValue(block.data() + frame * channels, channels));
    }
    // The loop ends alike at the end of the file and on a read error. An error discards
    // everything, so a half-read file never passes for a shorter one.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        return nullptr;
    logBrokenSamples(u"WaveformData", path, broken);
    accumulator.finish();

    // These findings are only logged; the result is returned all the same. The quiet limit of
    // 0.001 is -60 dB relative to full scale.
    if (result->m_totalFrames == 0) {
        qWarning().noquote() << QStringLiteral("[WaveformData] ⚠ 0 サンプルの WAV（合成失敗の可能性）");
    } else if (result->m_peakAmplitude < 0.001f) {
        qWarning().noquote() << QStringLiteral("[WaveformData] ⚠ ほぼ無音（peak=%1）")
                                    .arg(shortestFloatText(result->m_peakAmplitude));
    }
    if (result->m_clippingCount >= 1) {
        qWarning().noquote() << QStringLiteral("[WaveformData] ⚠ クリッピング検出: %1 サンプル（peak=%2）")
                                    .arg(result->m_clippingCount)
                                    .arg(shortestFloatText(result->m_peakAmplitude));
    }
    if (std::fabs(result->m_dcOffset) > 0.01f) {
        qWarning().noquote() << QStringLiteral("[WaveformData] ⚠ DC オフセット: %1")
                                    .arg(shortestFloatText(result->m_dcOffset));
    }
    return result;
}

QFuture<WaveformData::Shared> WaveformData::load(const QString &path, int samplesPerPeak)
{
    // A missing file is answered at once with a null result and takes no pool thread.
    if (!QFileInfo::exists(path))
        return QtFuture::makeReadyFuture(Shared());
    // QPromise can only be moved, so it is shared to let a copyable lambda hold it.
    auto promise = std::make_shared<QPromise<Shared>>();
    QFuture<Shared> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, samplesPerPeak] {
        SignalStack::ensureForThisThread();
        // A failed analysis arrives as a null result too, so callers test the value and not the
        // future's state.
        promise->addResult(analyze(path, samplesPerPeak));
        promise->finish();
    });
    return future;
}

double WaveformData::binPosition(double seconds) const
{
    // At 48000 Hz and 256 samples per bin, 1.0 s lies at 187.5, halfway through bin 187.
    return seconds * m_sampleRate / static_cast<double>(m_samplesPerPeak);
}

int64_t WaveformData::clampedBin(double position) const
{
    // Callers rule out an empty list first; here it would give a last index of -1.
    const double last = static_cast<double>(m_peaks.size() - 1);
    // Written as a negation so that NaN gives bin 0 as well. Both ends are compared as doubles
    // before the cast, which a huge position would overflow.
    if (!(position > 0.0))
        return 0;
    if (position >= last)
        return static_cast<int64_t>(last);
    return static_cast<int64_t>(std::trunc(position));
}

float WaveformData::peak(double from, double to) const
{
    if (!(from < to) || !(m_sampleRate > 0.0) || m_peaks.isEmpty())
        return 0.0f;
    const int64_t lo = clampedBin(binPosition(from));
    // The bin at `to` is included, even when `to` is exactly its start: positions 2.0 to 3.0 read
    // bins 2 and 3.
    const int64_t hi = clampedBin(binPosition(to));
    float largest = 0.0f;
    for (int64_t i = lo; i <= hi; ++i)
        largest = std::max(largest, m_peaks[i]);
    return largest;
}

float WaveformData::rms(double from, double to) const
{
    if (!(m_sampleRate > 0.0) || m_rmsPeaks.isEmpty() || !(from < to))
        return 0.0f;
    const double x1 = binPosition(from);
    const double x2 = binPosition(to);
    if (x2 - x1 >= 1.0) {
        const int64_t lo = clampedBin(x1);
        const int64_t hi = clampedBin(x2);
        double squares = 0.0;
        for (int64_t i = lo; i <= hi; ++i)
            squares += static_cast<double>(m_rmsPeaks[i]) * m_rmsPeaks[i];
        // Levels combine as the root of their mean square, not as a plain average: 0.3 and 0.4
        // give about 0.354.
        return static_cast<float>(std::sqrt(squares / static_cast<double>(hi - lo + 1)));
    }
    // A span narrower than one bin: interpolate between bin centres.
    const double middle = (x1 + x2) / 2.0 - 0.5;
    // A bin's centre lies at its index plus 0.5, hence the shift above. Positions 3.1 to 3.3 give
    // a middle of 2.7, so the level is 0.3 of bin 2 plus 0.7 of bin 3.
    const double floorIndex = std::floor(middle);
    // Before the first centre or past the last one, both indices clamp to the same bin and its
    // level holds.
    const int64_t i0 = clampedBin(floorIndex);
    const int64_t i1 = clampedBin(floorIndex + 1.0);
    const double fraction = std::clamp(middle - floorIndex, 0.0, 1.0);
    const float r0 = m_rmsPeaks[i0];
    const float r1 = m_rmsPeaks[i1];
    return r0 + static_cast<float>(fraction) * (r1 - r0);
}

} // namespace orvel
