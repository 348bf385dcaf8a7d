#include "editor/pictures/svg_text_length.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <zlib.h>

namespace orvel {
namespace {

// `bytes` as one gzip member.
QByteArray gzipMember(const QByteArray &bytes)
{
    z_stream stream{};
    QByteArray out;
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    out.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.truncate(done ? qsizetype(stream.total_out) : 0);
    deflateEnd(&stream);
    return out;
}

// Plain text counts as it is; compressed text as it unpacks, members one
// after another as the renderer reads them, and no further than just past
// the limit however much more it would give.
TEST(SvgTextLengthTest, TextIsCountedAsTheRendererReadsIt)
{
    const QByteArray svg = QByteArray("<svg/>").repeated(1000); // 6000 bytes
    const QByteArray zeros(50 * 1024 * 1024, '0');
    const QByteArray packed = gzipMember(svg);
    const struct {
        const char *what;
        QByteArray bytes;
        qint64 limit;
        qint64 length;
    } cases[] = {
        {"plain, within", svg, 10'000, 6000},
        {"plain, past", svg, 5000, 5001},
        {"empty", QByteArray(), 10, 0},
        {"compressed, within", packed, 10'000, 6000},
        {"compressed, past", packed, 100, 101},
        {"two members", packed + packed, 100'000, 12'000},
        // 50 MiB of text in about 50 KiB, of which no more than 1 MiB is unpacked.
        {"a bomb", gzipMember(zeros), 1024 * 1024, 1024 * 1024 + 1},
        {"cut short", packed.left(packed.size() - 8), 10'000, 6000},
        {"only the magic number", QByteArray("\x1f\x8b", 2), 10, 0},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(QByteArray(c.what) != "empty" && c.bytes.isEmpty()) << c.what;
        EXPECT_EQ(SvgTextLength::of(c.bytes, c.limit), c.length) << c.what;
    }
}

} // namespace
} // namespace orvel
