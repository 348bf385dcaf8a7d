/*
 * Writes small WAV files with known samples and checks the summary WaveformData::analyze makes of
 * them: peak and RMS bins, clipping count, DC offset, logged warnings and time-range queries.
 * Samples are stored as 32-bit floats, so expected values can be worked out by hand from what was
 * written. A message handler installed for each test collects the log lines, which the tests
 * compare as whole strings. The load tests run the same analysis through a future and wait for it
 * to finish.
 */
#include "audio/waveform_data.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

namespace orvel {
namespace {

// The handler is a plain function without access to the fixture, so it reaches the current test's
// list through this pointer. It is null outside a test.
QStringList *g_waveformMessages = nullptr;

void collectWaveformMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_waveformMessages)
        g_waveformMessages->append(message);
}

class WaveformDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        g_waveformMessages = &m_messages;
        m_previousHandler = qInstallMessageHandler(collectWaveformMessage);
    }

    void TearDown() override
    {
        // The handler is taken out before the pointer is cleared and before the list it fills is
        // destroyed with the fixture.
        qInstallMessageHandler(m_previousHandler);
        g_waveformMessages = nullptr;
    }

    // Writes interleaved 32-bit float frames, so test values survive exactly.
    QString writeWav(const std::vector<float> &samples, int channels, int rate = 48000)
    {
        const QString path = m_dir.filePath(QStringLiteral("take%1.wav").arg(m_count++));
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        // An empty vector leaves a valid WAV with a header and no frames, which the empty-file
        // test relies on. Otherwise the frame count is the sample count divided by the channels.
        if (!samples.empty())
            sf_writef_float(file, samples.data(), sf_count_t(samples.size() / channels));
        sf_close(file);
        return path;
    }

    WaveformData::Shared analyzeMono(const std::vector<float> &samples, int spp)
    {
        auto data = WaveformData::analyze(writeWav(samples, 1), spp);
        EXPECT_NE(data, nullptr);
        return data;
    }

    // Compares the whole message, so the way numbers are printed in a warning is part of what is
    // tested.
    bool logged(const QString &text) const
    {
        for (const QString &message : m_messages) {
            if (message == text)
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    QStringList m_messages;
    QtMessageHandler m_previousHandler = nullptr;
    int m_count = 0;
};

TEST_F(WaveformDataTest, BinsCoverEveryFrameWithTheLastOneShorter)
{
    // The bin count is frames divided by bin size, rounded up. A request for 1 is raised to 8, and
    // 100 / 8 = 12.5 gives 13 bins. 1000 / 256 gives 4, and 64 / 32 gives exactly 2 with no empty
    // bin added.
    struct Case { int requested; int frames; int spp; qsizetype bins; };
    const Case cases[] = {
        {1, 100, 8, 13},      // below the smallest bin size
        {256, 1000, 256, 4},  // the last bin holds 232 frames
        {32, 64, 32, 2},
    };
    for (const Case &c : cases) {
        std::vector<float> samples(c.frames, 0.25f);
        samples.back() = 0.75f; // only the last bin sees it
        const auto data = analyzeMono(samples, c.requested);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->samplesPerPeak(), c.spp);
        EXPECT_EQ(data->totalFrames(), c.frames);
        ASSERT_EQ(data->peaks().size(), c.bins);
        EXPECT_FLOAT_EQ(data->peaks().front(), 0.25f);
        EXPECT_FLOAT_EQ(data->peaks().back(), 0.75f);
        EXPECT_DOUBLE_EQ(data->sampleRate(), 48000.0);
    }
}

TEST_F(WaveformDataTest, RmsIsSmoothedOverFiveBinsOnlyWhenThereAreFive)
{
    // One loud bin of 8 frames among silent ones.
    auto loudBinAt = [](int bins, int loud) {
        // Each bin is 8 frames, matching the bin size passed to analyzeMono, so the loud frames
        // fill one bin exactly and its raw RMS is 0.5.
        std::vector<float> samples(size_t(bins) * 8, 0.0f);
        for (int i = 0; i < 8; ++i)
            samples[size_t(loud) * 8 + i] = 0.5f;
        return samples;
    };
    const auto four = analyzeMono(loudBinAt(4, 1), 8);
    // With four bins the raw values come through unsmoothed.
    EXPECT_EQ(four->rmsPeaks(), (QList<float>{0.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(four->maxRMS(), 0.5f);

    // Bin 4 of 9 spreads over its two neighbours on each side.
    const auto nine = analyzeMono(loudBinAt(9, 4), 8);
    // The window is five bins wide, so 0.5 / 5 = 0.1 lands on bins 2 to 6.
    EXPECT_EQ(nine->rmsPeaks(), (QList<float>{0, 0, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0, 0}));
    // The maximum is taken from the smoothed values: 0.1, not the raw 0.5.
    EXPECT_FLOAT_EQ(nine->maxRMS(), 0.1f);

    // At the ends the window is cut: the first value averages three raw values.
    const auto edge = analyzeMono(loudBinAt(6, 0), 8);
    EXPECT_FLOAT_EQ(edge->rmsPeaks()[0], 0.5f / 3.0f);
    // Bin 1 has only one neighbour to its left, so its window is bins 0 to 3 and the divisor is 4.
    EXPECT_FLOAT_EQ(edge->rmsPeaks()[1], 0.5f / 4.0f);
}

TEST_F(WaveformDataTest, FullScaleSquareWaveCountsEveryFrameAsClipped)
{
    std::vector<float> samples(100);
    // Ten frames at +1, then ten at -1, and so on. A count of 100 therefore needs both signs to be
    // treated as clipped.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 10) % 2 ? -1.0f : 1.0f;
    const auto data = analyzeMono(samples, 32);
    EXPECT_EQ(data->clippingCount(), 100);
    EXPECT_FLOAT_EQ(data->peakAmplitude(), 1.0f);
    EXPECT_TRUE(logged(QStringLiteral("[WaveformData] ⚠ クリッピング検出: 100 サンプル（peak=1.0）")))
        << m_messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WaveformDataTest, LoudestChannelStandsForTheFrame)
{
    // Left 0.5 and right -0.8 in every frame; equal magnitudes favour the left.
    const auto data = WaveformData::analyze(
        writeWav({0.5f, -0.8f, 0.5f, -0.8f, 0.3f, -0.3f}, 2), 8);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->totalFrames(), 3);
    EXPECT_FLOAT_EQ(data->peakAmplitude(), 0.8f);
    // The loudest sample keeps its sign. The frames stand for -0.8, -0.8 and, on the tie, the left
    // channel's +0.3, which average to about -0.433.
    EXPECT_NEAR(data->dcOffset(), (-0.8 - 0.8 + 0.3) / 3.0, 1e-6);
}

TEST_F(WaveformDataTest, HealthWarningsFollowTheirLimits)
{
    struct Case { float level; const char *warning; bool expected; };
    // A constant signal has the same value as peak and as DC offset, so one level tests either
    // warning. 0.01 draws no offset warning while 0.0101 does. The last case fixes the exponent
    // form used for very small peaks.
    const Case cases[] = {
        {0.0005f, "[WaveformData] ⚠ ほぼ無音（peak=0.0005）", true},
        {0.01f, "[WaveformData] ⚠ DC オフセット: 0.01", false},
        {0.0101f, "[WaveformData] ⚠ DC オフセット: 0.0101", true},
        {0.00001f, "[WaveformData] ⚠ ほぼ無音（peak=1e-05）", true},
    };
    for (const Case &c : cases) {
        // Drops the messages of the case before, so a warning from an earlier level can't satisfy
        // this one.
        m_messages.clear();
        analyzeMono(std::vector<float>(64, c.level), 8);
        EXPECT_EQ(logged(QString::fromUtf8(c.warning)), c.expected)
            << c.warning << "\n" << m_messages.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(WaveformDataTest, EmptyMissingAndUnreadableFiles)
{
    const auto empty = WaveformData::analyze(writeWav({}, 1), 32);
    // A readable file without frames gives an empty summary and a warning, unlike the unreadable
    // file below, which gives null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->totalFrames(), 0);
    EXPECT_TRUE(empty->peaks().isEmpty());
    EXPECT_FLOAT_EQ(empty->dcOffset(), 0.0f);
    // A range query with no bins to look at returns zero.
    EXPECT_FLOAT_EQ(empty->peak(0.0, 1.0), 0.0f);
    EXPECT_FLOAT_EQ(empty->rms(0.0, 1.0), 0.0f);
    EXPECT_TRUE(logged(QStringLiteral("[WaveformData] ⚠ 0 サンプルの WAV（合成失敗の可能性）")));

    QFile garbage(m_dir.filePath(QStringLiteral("garbage.wav")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not audio at all");
    garbage.close();
    EXPECT_EQ(WaveformData::analyze(garbage.fileName(), 32), nullptr);

    QFuture<WaveformData::Shared> missing =
        WaveformData::load(m_dir.filePath(QStringLiteral("absent.wav")), 32);
    // A missing file is not an exception: the future finishes normally and holds null.
    missing.waitForFinished();
    EXPECT_EQ(missing.result(), nullptr);
}

TEST_F(WaveformDataTest, LoadSummarisesOffTheCallingThread)
{
    const QString path = writeWav(std::vector<float>(1000, 0.5f), 1);
    QFuture<WaveformData::Shared> future = WaveformData::load(path, 32);
    future.waitForFinished();
    ASSERT_NE(future.result(), nullptr);
    EXPECT_EQ(future.result()->totalFrames(), 1000);
    // 1000 frames in bins of 32 make 31 full bins and a last one of 8 frames.
    EXPECT_EQ(future.result()->peaks().size(), 32);
}

TEST_F(WaveformDataTest, RangeQueriesClampAndInterpolate)
{
    // 8 bins of 8 frames at 8 frames per second: bin i spans second i. Bin i
    // holds the constant level 0.1 * (i + 1); fewer than 5 bins would skip
    // smoothing, so read the levels back rather than assume them.
    std::vector<float> samples;
    for (int bin = 0; bin < 8; ++bin)
        samples.insert(samples.end(), 8, 0.1f * float(bin + 1));
    const auto data = WaveformData::analyze(writeWav(samples, 1, 8), 8);
    ASSERT_NE(data, nullptr);
    const QList<float> &rms = data->rmsPeaks();

    // An empty range and a reversed one both give zero, even though the bins there are not silent.
    EXPECT_FLOAT_EQ(data->peak(2.0, 2.0), 0.0f);
    EXPECT_FLOAT_EQ(data->peak(3.0, 2.0), 0.0f);
    EXPECT_FLOAT_EQ(data->rms(2.0, 2.0), 0.0f);
    // Bin 3 is only half covered but counts in full, so its 0.4 is the result.
    EXPECT_FLOAT_EQ(data->peak(2.0, 3.5), 0.4f);
    EXPECT_FLOAT_EQ(data->peak(-5.0, 0.5), 0.1f);  // before the start: first bin
    EXPECT_FLOAT_EQ(data->peak(7.5, 99.0), 0.8f);  // after the end: last bin

    // The short ranges are read at their midpoint, interpolated between bin centres. Midpoint 3.5
    // is the centre of bin 3, and midpoint 4.0 lies halfway between the centres of bins 3 and 4,
    // so both weigh the same.
    EXPECT_FLOAT_EQ(data->rms(3.25, 3.75), rms[3]);                  // centre of bin 3
    EXPECT_FLOAT_EQ(data->rms(3.75, 4.25), (rms[3] + rms[4]) / 2.0f); // on the 3|4 boundary
    // A longer range combines whole bins as the root of their mean square. Bin 3, which begins
    // right where the range ends, is included.
    EXPECT_FLOAT_EQ(data->rms(1.0, 3.0),
                    float(std::sqrt((rms[1] * rms[1] + rms[2] * rms[2] + rms[3] * rms[3]) / 3.0)));
}

} // namespace
} // namespace orvel
