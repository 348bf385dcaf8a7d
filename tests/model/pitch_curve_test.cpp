/*
 * Checks how PitchCurve turns little-endian 32-bit floats into pitch frames and back. Bytes enter
 * through fromBytes or load, which repair out-of-range frames and log what they changed, and leave
 * through write. The tests of time lookup, calibration, smoothing and straightening set the frames
 * directly instead. Times are in seconds and map to frames through frameIntervalSec, so at the 5
 * ms default frame 2 starts at 0.01. A frame of 0 Hz counts as unvoiced.
 */
#include "model/pitch_curve.h"

#include "log_capture.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

using orvel::PitchCurve;

namespace {

QByteArray floatBytes(const QList<float> &values)
{
    // The loop writes four bytes for each value, so nothing uninitialised is left in the returned
    // array.
    QByteArray bytes(values.size() * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < values.size(); ++i)
        qToLittleEndian<float>(values[i], bytes.data() + i * 4);
    return bytes;
}

// Skips the repair done by fromBytes and leaves frameIntervalSec at its 0.005 default, on which
// the times used below depend.
PitchCurve curveOf(const QList<float> &values)
{
    PitchCurve curve;
    curve.frequencies = values;
    return curve;
}

const QString sizeWarning10 =
    QStringLiteral("[PitchCurve] ⚠ ファイルサイズが 4 の倍数ではない (10 bytes) — 末尾を切り捨てます");
const QString allUnvoiced = QStringLiteral("[PitchCurve] ⚠ 全フレーム無声（0Hz）— NEUTRINO 合成結果が不正かも");

} // namespace

TEST(PitchCurveTest, ShortAndRaggedFiles)
{
    LogCapture log;
    EXPECT_FALSE(PitchCurve::fromBytes(QByteArray()));
    EXPECT_FALSE(PitchCurve::fromBytes(QByteArray(3, '\0')));
    EXPECT_TRUE(log.captured().isEmpty());

    const auto one = PitchCurve::fromBytes(floatBytes({220.0f}));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->frequencies, QList<float>({220.0f}));
    EXPECT_DOUBLE_EQ(one->frameIntervalSec, 0.005);
    EXPECT_TRUE(log.captured().isEmpty());

    // Two floats and two stray bytes make the 10 bytes named in the warning; the whole frames
    // survive.
    const auto ragged = PitchCurve::fromBytes(floatBytes({220.0f, 230.0f}) + QByteArray(2, '\x7f'));
    ASSERT_TRUE(ragged);
    EXPECT_EQ(ragged->frequencies, QList<float>({220.0f, 230.0f}));
    EXPECT_EQ(log.captured(), QStringList{sizeWarning10});
}

TEST(PitchCurveTest, RepairsFramesOutsideTheVoiceAndCountsThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    {
        LogCapture log;
        // The limits 30 and 2500 are inclusive, and nextafter gives the first float above the
        // upper one. The three repairs counted are 29.9, that float and nan; 0 is already
        // unvoiced, and -5 passes through unchanged.
        const auto curve = PitchCurve::fromBytes(
            floatBytes({0.0f, 29.9f, 30.0f, 2500.0f, std::nextafter(2500.0f, 3000.0f), nan, -5.0f}));
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->frequencies, QList<float>({0.0f, 0.0f, 30.0f, 2500.0f, 0.0f, 0.0f, -5.0f}));
        EXPECT_EQ(log.captured(), QStringList{QStringLiteral("[PitchCurve] ⚠ 異常値 3 個を 0Hz にクランプ")});
    }

    // A curve with nothing voiced is still returned; both lines appear,
    // the unvoiced one first.
    LogCapture again;
    const auto silent = PitchCurve::fromBytes(floatBytes({0.0f, inf, -inf}));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->frequencies, QList<float>({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(again.captured(),
              QStringList({allUnvoiced, QStringLiteral("[PitchCurve] ⚠ 異常値 2 個を 0Hz にクランプ")}));
}

TEST(PitchCurveTest, WritesTheExactBytesItReadsAndFailsCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("output.f0"));
    // None of these values is one that loading repairs. A 29.9 would come back as 0 and break the
    // byte comparison.
    const QByteArray original = floatBytes({0.0f, 261.625f, 440.0f, 30.0f, -1.0f});
    {
        // The inner scope closes the file, which flushes its buffer before load opens the same
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    auto curve = PitchCurve::load(path);
    ASSERT_TRUE(curve);
    ASSERT_TRUE(curve->write(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);

    // A curve without frames writes an empty file and reports success, though fromBytes gives no
    // curve for empty input.
    EXPECT_TRUE(PitchCurve().write(dir.filePath(QStringLiteral("empty.f0"))));
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("empty.f0"))).size(), 0);
    EXPECT_FALSE(curve->write(dir.filePath(QStringLiteral("missing/output.f0"))));
    EXPECT_FALSE(PitchCurve::load(dir.filePath(QStringLiteral("absent.f0"))));
}

// output.f0 comes from a program the user installed; a runaway one, or a
// FIFO or device left in its place, must not fill memory or block.
TEST(PitchCurveTest, LoadRefusesFilesTooLargeOrNotRegularUnread)
{
    QTemporaryDir dir;
    const QString over = dir.filePath(QStringLiteral("over.f0"));
    {
        QFile file(over);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(PitchCurve::maxFileBytes + 4)); // sparse: nothing is written
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo.f0"));
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.f0"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // /dev/zero reports a size of 0 but never ends, so checking the size alone would let it
    // through.
    for (const QString &path : {over, fifo, folder, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        LogCapture log;
        orvel::testing::expectNoWaitOn(
            fifo, [&] { EXPECT_FALSE(PitchCurve::load(path)); }, "the load");
        EXPECT_EQ(log.captured().size(), 1);
    }
    // The limit leaves an ordinary curve alone.
    const QString ordinary = dir.filePath(QStringLiteral("output.f0"));
    ASSERT_TRUE(curveOf({220.0f, 0.0f, 230.0f}).write(ordinary));
    const auto curve = PitchCurve::load(ordinary);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->frequencies.size(), 3);
}

TEST(PitchCurveTest, FrameIndexRejectsTimesOutsideTheCurve)
{
    const PitchCurve curve = curveOf(QList<float>(10, 200.0f));
    struct Case { double seconds; std::optional<qsizetype> frame; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Ten frames of 5 ms cover 0 up to but not including 0.05: 0.0499 / 0.005 is 9.98, hence frame
    // 9, while 0.05 would be frame 10. Converting nan or 1e300 to an integer is undefined in C++,
    // so they must be turned away before any conversion.
    const Case cases[] = {
        {0.0, 0}, {0.01, 2}, {0.0499, 9}, {0.05, std::nullopt}, {-0.01, std::nullopt},
        {nan, std::nullopt}, {inf, std::nullopt}, {-inf, std::nullopt},
        {1e300, std::nullopt}, {-1e300, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(curve.frameIndex(c.seconds), c.frame) << c.seconds;

    PitchCurve broken = curve;
    // Dividing by this interval would give infinity, so there is no frame and value falls back to
    // 0.
    broken.frameIntervalSec = 0.0;
    EXPECT_FALSE(broken.frameIndex(0.01));
    EXPECT_EQ(broken.value(0.01), 0.0f);
}

TEST(PitchCurveTest, ValueInterpolatesOnlyTowardsVoicedFrames)
{
    const PitchCurve curve = curveOf({200.0f, 210.0f, 0.0f, 300.0f});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double seconds; float hz; };
    // The frames start at 0, 5, 10 and 15 ms. At 7.5 ms a plain blend of 210 and 0 would give 105,
    // so 210 is held instead.
    const Case cases[] = {
        {0.0025, 205.0f},  // halfway towards a voiced next frame
        {0.0075, 210.0f},  // next frame unvoiced: no slide into silence
        {0.0125, 0.0f},    // on an unvoiced frame
        {0.0175, 300.0f},  // last frame
        {0.02, 0.0f}, {-0.01, 0.0f}, {nan, 0.0f}, {1e300, 0.0f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(curve.value(c.seconds), c.hz) << c.seconds;
    EXPECT_EQ(PitchCurve().value(0.0), 0.0f);
}

TEST(PitchCurveTest, CalibratePicksTheNearestKnownInterval)
{
    struct Case { double duration; qsizetype frames; double interval; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The target is duration / frames, matched to the closest candidate: 100 / 10 asks for 10 s
    // and gets the longest. A duration that is zero, negative or not finite, or a curve without
    // frames, ends at 0.005.
    const Case cases[] = {
        {10.0, 1000, 0.01},
        {5.0, 1000, 0.005},
        {0.0, 1000, 0.005},
        {-3.0, 1000, 0.005},
        {nan, 1000, 0.005},
        {std::numeric_limits<double>::infinity(), 1000, 0.005},
        {1.0, 0, 0.005},
        {100.0, 10, 0.0125},    // far beyond the longest candidate
        {0.001875, 1, 0.00125}, // a tie between 1.25 ms and 2.5 ms keeps the earlier
    };
    for (const Case &c : cases) {
        PitchCurve curve = curveOf(QList<float>(c.frames, 200.0f));
        EXPECT_DOUBLE_EQ(curve.calibrate(c.duration), c.interval) << c.duration << " " << c.frames;
        EXPECT_DOUBLE_EQ(curve.frameIntervalSec, c.interval);
    }
}

TEST(PitchCurveTest, SmoothAveragesVoicedNeighboursFromTheOriginalValues)
{
    const QList<float> original = {100.0f, 200.0f, 0.0f, 400.0f, 500.0f, 600.0f};
    for (int window : {0, 1}) {
        PitchCurve curve = curveOf(original);
        curve.smooth(0.0, 0.025, window);
        EXPECT_EQ(curve.frequencies, original) << window;
    }

    PitchCurve curve = curveOf(original);
    curve.smooth(0.0, 0.025, 3);
    // Each average takes the frame and its two neighbours, leaving out unvoiced ones: frame 3 is
    // (400 + 500) / 2 = 450. Reading already smoothed values would make frame 1 (150 + 200) / 2 =
    // 175 instead of 150.
    EXPECT_EQ(curve.frequencies, QList<float>({150.0f, 150.0f, 0.0f, 450.0f, 500.0f, 550.0f}));

    // Ranges that start outside the curve or end before they start.
    for (auto [from, to] : {std::pair{0.03, 0.05}, std::pair{0.02, 0.01}, std::pair{0.01, 0.01},
                            std::pair{-1.0, 0.02}, std::pair{0.0, 1.0}}) {
        // A range with either end outside the curve is refused whole, not trimmed: 0.0 to 1.0
        // starts inside but changes nothing.
        PitchCurve unchanged = curveOf(original);
        unchanged.smooth(from, to, 5);
        EXPECT_EQ(unchanged.frequencies, original) << from << " " << to;
    }

    PitchCurve wide = curveOf(original);
    wide.smooth(0.0, 0.025, std::numeric_limits<int>::max());
    // The window covers the whole curve, so this is the mean of the five voiced frames, 1800 / 5.
    EXPECT_FLOAT_EQ(wide.frequencies[0], 360.0f);
    EXPECT_EQ(wide.frequencies[2], 0.0f);
}

TEST(PitchCurveTest, StraightenUsesTheUpperMiddleOfTheVoicedFrames)
{
    PitchCurve curve = curveOf({100.0f, 120.0f, 110.0f, 0.0f, 130.0f, 90.0f});
    curve.straighten(0.0, 0.02);
    // The end time is inclusive, so frames 0 to 4 take part. Their voiced values sort to 100, 110,
    // 120, 130, and index 4 / 2 picks 120. The unvoiced frame stays at 0, and the 90 lies past the
    // range.
    EXPECT_EQ(curve.frequencies, QList<float>({120.0f, 120.0f, 120.0f, 0.0f, 120.0f, 90.0f}));

    PitchCurve silent = curveOf({0.0f, 0.0f, 0.0f});
    silent.straighten(0.0, 0.01);
    EXPECT_EQ(silent.frequencies, QList<float>({0.0f, 0.0f, 0.0f}));
}
