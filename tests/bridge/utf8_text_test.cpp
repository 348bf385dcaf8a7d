/*
 * Runs a table of byte strings through decodeUtf8Lossy: well-formed text must come back unchanged,
 * and ill-formed bytes as U+FFFD.
 */
#include "utf8_text.h"

#include <gtest/gtest.h>

namespace orvel_mcp {
namespace {

TEST(Utf8TextTest, ReplacesEachIllFormedSubsequenceOnce)
{
    // The number of replacements matters. E3 81 begins a valid sequence that is cut short, so it
    // gives one; in ED A0 80 the second byte cannot follow the first, so the three bytes give
    // three.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char *what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"plain ASCII", "ab{}", "ab{}"},
        {"Japanese stays", "\xE3\x81\x82\xE3\x83\xBC", "\xE3\x81\x82\xE3\x83\xBC"},
        {"four-byte emoji stays", "\xF0\x9F\x8E\xA4", "\xF0\x9F\x8E\xA4"},
        {"lone continuation", "a\x80" "b", "a" + fffd + "b"},
        {"truncated three-byte sequence is one unit", "\xE3\x81" "x", fffd + "x"},
        {"truncated at the end", "x\xE3\x81", "x" + fffd},
        {"overlong two-byte form", "\xC0\xAF", fffd + fffd},
        {"UTF-16 surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"invalid lead byte", "\xFF", fffd},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeUtf8Lossy(c.bytes), c.expected) << c.what;
}

} // namespace
} // namespace orvel_mcp
