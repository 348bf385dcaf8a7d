/*
 * Checks how a log line is sorted into error, warning, success or plain by tests whose order
 * matters. Error wins over the rest, so "✓ finished without error" is an error despite its tick.
 * The [STDERR] prefix and the tick count only at the very start, so a leading space or "done ✓"
 * gives Plain.
 */
#include "synthesis/log_line_kind.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(LogLineKindTest, TheFirstTestThatHoldsDecides)
{
    const struct {
        const char *line;
        LogLineKind kind;
    } cases[] = {
        {"[STDERR] warning: sample rate", LogLineKind::Error}, // the prefix comes first
        {"[STDERR] ✓ done", LogLineKind::Error},
        {"0 errors found", LogLineKind::Error},
        {"Error: model not found", LogLineKind::Error},
        {"✓ finished without error", LogLineKind::Error},
        {"⚠ 既に合成プロセスが走っています", LogLineKind::Warning},
        {"deprecation warning", LogLineKind::Warning},
        {"Warning: capitalised", LogLineKind::Plain}, // the tests are case-sensitive
        {"✓ WAV written", LogLineKind::Success},
        {"done ✓", LogLineKind::Plain},
        {"ERROR in caps", LogLineKind::Plain},
        {"", LogLineKind::Plain},
        {" [STDERR] indented", LogLineKind::Plain},
    };
    for (const auto &c : cases)
        EXPECT_EQ(logLineKind(QString::fromUtf8(c.line)), c.kind) << c.line;
}

} // namespace
} // namespace orvel
