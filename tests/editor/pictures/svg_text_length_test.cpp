#include "editor/pictures/svg_text_length.h"

#include "support/gzipped.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Plain text counts as it is; compressed text as it unpacks, members one
// after another as the renderer reads them, and no further than just past
// the limit however much more it would give.
TEST(SvgTextLengthTest, TextIsCountedAsTheRendererReadsIt)
{
    const QByteArray svg = QByteArray("<svg/>").repeated(1000); // 6000 bytes
    const QByteArray zeros(50 * 1024 * 1024, '0');
    const QByteArray packed = test::gzipped(svg);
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
        {"a bomb", test::gzipped(zeros), 1024 * 1024, 1024 * 1024 + 1},
        {"cut short", packed.left(packed.size() - 8), 10'000, 6000},
        {"only the magic number", QByteArray("\x1f\x8b", 2), 10, 0},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(QByteArray(c.what) != "empty" && c.bytes.isEmpty()) << c.what;
        EXPECT_EQ(SvgTextLength::text(c.bytes, c.limit).size(), c.length) << c.what;
    }
}

} // namespace
} // namespace orvel
