#include "editor/pictures/jpeg_survey.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvel {

namespace {

constexpr uchar kStartOfImage = 0xD8;
constexpr uchar kEndOfImage = 0xD9;
constexpr uchar kStartOfScan = 0xDA;

// Markers that stand alone, without a length and a segment: the byte
// stuffed after a 0xFF in scan data, the restart markers and TEM.
bool standsAlone(uchar marker)
{
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// A start-of-frame marker of any coding (DHT, JPG and DAC share the range).
bool startsFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressiveFrame(uchar marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

struct Sampling {
    int horizontal = 1;
    int vertical = 1;
};

qint64 roundedUp(qint64 value, qint64 step)
{
    return (value + step - 1) / step * step;
}

// The buffer a decoder allocates for every component's blocks, as libjpeg
// sizes it: each component's blocks cover the picture at its sampling, and
// are rounded up to whole groups of its sampling factors.
qint64 coefficientBytesOf(int width, int height, const std::vector<Sampling> &components)
{
    int maxHorizontal = 1;
    int maxVertical = 1;
    for (const Sampling &s : components) {
        maxHorizontal = std::max(maxHorizontal, s.horizontal);
        maxVertical = std::max(maxVertical, s.vertical);
    }
    qint64 total = 0;
    for (const Sampling &s : components) {
        const qint64 across = (qint64(width) * s.horizontal + 8 * maxHorizontal - 1) / (8 * maxHorizontal);
        const qint64 down = (qint64(height) * s.vertical + 8 * maxVertical - 1) / (8 * maxVertical);
        total += roundedUp(across, s.horizontal) * roundedUp(down, s.vertical) * 64 * 2;
    }
    return total;
}

} // namespace

std::optional<JpegSurvey> JpegSurvey::of(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    if (size < 2 || data[0] != 0xFF || data[1] != kStartOfImage)
        return std::nullopt;

    JpegSurvey survey;
    std::vector<Sampling> components;
    bool frameSeen = false;
    int firstScanComponents = 0;
    qsizetype at = 2;
    while (at < size) {
        // Bytes that are no marker are passed over, as decoders do.
        if (data[at] != 0xFF) {
            const void *next = std::memchr(data + at, 0xFF, size_t(size - at));
            if (!next)
                break;
            at = static_cast<const uchar *>(next) - data;
        }
        // Any number of 0xFF may pad a marker.
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            break;
        const uchar marker = data[at++];
        if (marker == kEndOfImage)
            break;
        if (standsAlone(marker) || marker == kStartOfImage)
            continue;
        if (at + 2 > size)
            break;
        const qsizetype length = (qsizetype(data[at]) << 8) | data[at + 1];
        if (length < 2)
            break;
        const qsizetype end = std::min(size, at + length);
        const uchar *segment = data + at + 2;
        const qsizetype segmentSize = end - at - 2;

        if (startsFrame(marker) && !frameSeen && segmentSize >= 6) {
            frameSeen = true;
            survey.progressive = isProgressiveFrame(marker);
            survey.height = (segment[1] << 8) | segment[2];
            survey.width = (segment[3] << 8) | segment[4];
            survey.components = segment[5];
            for (int i = 0; i < survey.components && 6 + 3 * i + 1 < segmentSize; ++i) {
                const uchar factors = segment[6 + 3 * i + 1];
                components.push_back({std::max(1, factors >> 4), std::max(1, factors & 0x0F)});
            }
        }
        at = end;
        if (marker != kStartOfScan)
            continue;
        if (survey.scans++ == 0 && segmentSize >= 1)
            firstScanComponents = segment[0];
        // The scan's coded data runs to the next marker that is neither a
        // stuffed zero nor a restart.
        while (at + 1 < size) {
            const void *next = std::memchr(data + at, 0xFF, size_t(size - at));
            if (!next) {
                at = size;
                break;
            }
            at = static_cast<const uchar *>(next) - data;
            if (at + 1 < size && !standsAlone(data[at + 1]))
                break;
            at += 2;
        }
    }

    // One sequential scan of every component is decoded a row of blocks at
    // a time; anything else is held whole.
    const bool multiScan =
        survey.progressive || survey.scans > 1 || firstScanComponents < survey.components;
    if (frameSeen && multiScan)
        survey.coefficientBytes = coefficientBytesOf(survey.width, survey.height, components);
    return survey;
}

} // namespace orvel
