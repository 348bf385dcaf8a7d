#include "editor/pictures/jpeg_survey.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace orvel {
namespace {

QByteArray segment(uchar marker, const QByteArray &payload)
{
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF", 1) + char(marker) + char(length >> 8) + char(length & 0xFF) + payload;
}

// A frame header: 8-bit samples, then each component's id, sampling
// factors (horizontal in the high nibble) and table.
QByteArray frame(uchar marker, int width, int height, const QList<uchar> &sampling)
{
    QByteArray payload;
    payload += char(8);
    payload += char(height >> 8);
    payload += char(height & 0xFF);
    payload += char(width >> 8);
    payload += char(width & 0xFF);
    payload += char(sampling.size());
    for (int i = 0; i < sampling.size(); ++i)
        payload += QByteArray(1, char(i + 1)) + char(sampling[i]) + char(0);
    return segment(marker, payload);
}

// A scan of `components` components followed by its coded data.
QByteArray scan(int components, const QByteArray &data = QByteArray("\x12\x34\x56", 3))
{
    QByteArray payload(1, char(components));
    for (int i = 0; i < components; ++i)
        payload += QByteArray(1, char(i + 1)) + char(0);
    payload += QByteArray("\x00\x3F\x00", 3);
    return segment(0xDA, payload) + data;
}

const QByteArray kStart("\xFF\xD8", 2);
const QByteArray kEnd("\xFF\xD9", 2);

TEST(JpegSurveyTest, CountsScansAndSizesTheCoefficientsOfMultiScanFiles)
{
    const QList<uchar> yuv420{0x22, 0x11, 0x11};
    // 4000 x 3000 at 4:2:0: luma 500 x 376 blocks (rounded to its 2 x 2
    // sampling), each chroma 250 x 188; 128 bytes a block.
    const qint64 photo420 = (500 * 376 + 2 * 250 * 188) * 128LL;
    struct Case {
        const char *what;
        QByteArray bytes;
        int scans;
        qint64 coefficientBytes;
    };
    const QList<Case> cases = {
        {"baseline", kStart + frame(0xC0, 4000, 3000, yuv420) + scan(3) + kEnd, 1, 0},
        {"progressive", kStart + frame(0xC2, 4000, 3000, yuv420) + scan(3) + scan(1) + scan(1) + kEnd,
         3, photo420},
        {"baseline, a scan per component",
         kStart + frame(0xC0, 4000, 3000, yuv420) + scan(1) + scan(1) + scan(1) + kEnd, 3, photo420},
        {"grey, progressive, full size claimed",
         kStart + frame(0xC2, 65535, 65535, {0x11}) + scan(1) + kEnd, 1, 8192LL * 8192 * 128},
        // Stuffed zeros, restarts and padding belong to the scan; a start of
        // scan inside another segment's payload or after the end is none.
        {"markers inside data",
         kStart + segment(0xE1, QByteArray("\xFF\xDA\xFF\xDA", 4)) + frame(0xC2, 16, 16, {0x11}) +
             scan(1, QByteArray("\x01\xFF\x00\x02\xFF\xD0\x03\xFF\xFF\xFF", 10)) + scan(1) + kEnd +
             scan(1),
         2, 4 * 128},
        // What is cut short counts as far as it goes.
        {"cut in a scan", kStart + frame(0xC2, 16, 16, {0x11}) + scan(1) + scan(1).left(5), 2, 4 * 128},
        {"no end", kStart + frame(0xC2, 16, 16, {0x11}) + scan(1) + scan(1), 2, 4 * 128},
        {"no frame", kStart + scan(1) + kEnd, 1, 0},
        {"just the start", kStart, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<JpegSurvey> survey = JpegSurvey::of(c.bytes);
        ASSERT_TRUE(survey.has_value());
        EXPECT_EQ(survey->scans, c.scans);
        EXPECT_EQ(survey->coefficientBytes, c.coefficientBytes);
    }

    const std::optional<JpegSurvey> photo =
        JpegSurvey::of(kStart + frame(0xC2, 4000, 3000, yuv420) + scan(3) + kEnd);
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->width, 4000);
    EXPECT_EQ(photo->height, 3000);
    EXPECT_EQ(photo->components, 3);
    EXPECT_TRUE(photo->progressive);

    for (const QByteArray &other : {QByteArray(), QByteArray("\xFF", 1), QByteArray("\x89PNG\r\n", 6)})
        EXPECT_FALSE(JpegSurvey::of(other).has_value());
}

} // namespace
} // namespace orvel
