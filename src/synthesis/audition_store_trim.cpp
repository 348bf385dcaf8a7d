// Trimming an audition WAV. The bytes are parsed here rather than through
// libsndfile because the written file must carry the source's "fmt " chunk
// byte for byte, and everything else the source holds must be dropped.
#include "synthesis/audition_store.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace orvel {
namespace {

std::uint32_t u32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

std::uint16_t u16At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

void appendU32(QByteArray &out, std::uint32_t value)
{
    char le[4];
    qToLittleEndian(value, le);
    out.append(le, 4);
}

struct WavLayout {
    qsizetype fmtOffset = -1; // the chunk's header
    qsizetype fmtSize = 0;    // header and body, cut where the file ends
    int channels = 0;
    int bitsPerSample = 0;
    qsizetype dataOffset = -1; // the first sample byte
    qsizetype dataLength = 0;
};

// Walks the chunks after the 12-byte RIFF header and stops at the first "data" chunk. A "fmt "
// chunk after it is therefore never seen, and fmtOffset stays -1 for the caller to reject.
std::optional<WavLayout> readLayout(const QByteArray &bytes)
{
    if (bytes.size() <= 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavLayout layout;
    qint64 offset = 12;
    const qint64 size = bytes.size();
    while (offset + 8 <= size) {
        const QByteArray id = bytes.mid(offset, 4);
        // Held in 64 bits so that adding a length near 4 GiB to the offset cannot wrap and send
        // the walk backwards.
        const qint64 length = u32At(bytes, offset + 4);
        if (id == "fmt " && offset + 8 + 16 <= size) {
            layout.fmtOffset = offset;
            layout.fmtSize = std::min<qint64>(8 + length, size - offset);
            layout.channels = u16At(bytes, offset + 10);
            layout.bitsPerSample = u16At(bytes, offset + 22);
        } else if (id == "data") {
            layout.dataOffset = offset + 8;
            // A header may claim more samples than the file holds; the cut keeps later reads
            // inside the buffer.
            layout.dataLength = std::min<qint64>(length, size - layout.dataOffset);
            return layout;
        }
        // Chunks are padded to an even size: a length of 5 moves the offset by 8 + 5 + 1 = 14.
        offset += 8 + length + (length % 2);
    }
    return std::nullopt;
}

// The loudest sample of one frame over its channels. Widening to int before abs lets -32768 give
// 32768, which 16 bits cannot hold.
int framePeak(const char *frame, int channels)
{
    int peak = 0;
    for (int c = 0; c < channels; ++c)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<std::int16_t>(frame + 2 * c))));
    return peak;
}

} // namespace

// Trimming comes before writeCache, which removes the old file first, so a source that cannot be
// trimmed leaves `to` untouched.
bool AuditionStore::trimSilence(const QString &from, const QString &to)
{
    QString reason;
    const std::optional<QByteArray> bytes = readSung(from, &reason);
    if (!bytes)
        return false;
    const std::optional<QByteArray> trimmed = trimmedSilence(*bytes);
    return trimmed && writeCache(to, *trimmed, &reason);
}

std::optional<QByteArray> AuditionStore::trimmedSilence(const QByteArray &bytes)
{
    const std::optional<WavLayout> layout = readLayout(bytes);
    if (!layout || layout->fmtOffset < 0 || layout->fmtOffset > layout->dataOffset ||
        layout->bitsPerSample != 16 || layout->channels < 1)
        return std::nullopt;
    const qsizetype frameBytes = 2 * qsizetype(layout->channels);
    // Whole frames only: a partial frame at the end is dropped by the division.
    const qsizetype frames = layout->dataLength / frameBytes;
    if (frames < 1)
        return std::nullopt;
    const char *samples = bytes.constData() + layout->dataOffset;
    auto loud = [&](qsizetype frame) {
        return framePeak(samples + frame * frameBytes, layout->channels) >= kLoudPeak;
    };

    qsizetype first = 0;
    while (first < frames && !loud(first))
        ++first;
    // Covers a silent file, where first equals frames, and one whose only loud frame is the last.
    if (first >= frames - 1)
        return std::nullopt;
    qsizetype last = frames - 1;
    while (last > first && !loud(last))
        --last;
    if (last == first)
        return std::nullopt;

    // Both ends are clamped to the recording. With first at 10000 the copy starts at frame 7600;
    // with first at 1000 it starts at 0. keepTo is inclusive, hence the + 1 below.
    const qsizetype keepFrom = std::max<qsizetype>(first - kTrimMarginFrames, 0);
    const qsizetype keepTo = std::min<qsizetype>(last + kTrimMarginFrames, frames - 1);
    const qsizetype keptBytes = (keepTo - keepFrom + 1) * frameBytes;

    QByteArray out;
    out.reserve(12 + layout->fmtSize + 8 + keptBytes);
    out.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: a 24-byte fmt chunk and 1000 kept bytes give
    // 4 + 24 + 8 + 1000 = 1036.
    appendU32(out, std::uint32_t(4 + layout->fmtSize + 8 + keptBytes));
    out.append("WAVE");
    out.append(bytes.constData() + layout->fmtOffset, layout->fmtSize);
    out.append("data");
    appendU32(out, std::uint32_t(keptBytes));
    out.append(samples + keepFrom * frameBytes, keptBytes);
    return out;
}

} // namespace orvel
