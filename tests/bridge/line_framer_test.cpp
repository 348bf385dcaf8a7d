/*
 * Checks how a stream of bytes, arriving in reads of arbitrary size, is cut into lines for the
 * bridge. The framer calls a sink with each finished line, or with a report when an unfinished
 * line outgrows the limit, and the sink's return value decides whether it goes on. Between reads
 * it keeps the unfinished rest, or the fact that the current line is being thrown away.
 */
#include "line_framer.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel_mcp {
namespace {

// Collects what the framer hands on; "!" stands for a too-large report.
struct Collected {
    std::vector<std::string> items;
    // The returned function holds a pointer to this object, so the object must outlive it.
    // Returning true asks the framer to go on.
    LineFramer::Sink sink()
    {
        return [this](LineFramer::Kind kind, const std::string &text) {
            items.push_back(kind == LineFramer::Kind::tooLarge ? "!" : text);
            return true;
        };
    }
};

TEST(LineFramerTest, CutsLinesAndDropsOneCarriageReturnAndBlankLines)
{
    // Each string in reads is one call to feed, so a row with three strings tests a line put
    // together from three pieces.
    struct Case {
        const char *what;
        std::vector<std::string> reads;
        std::vector<std::string> expected;
    } cases[] = {
        {"LF", {"a\n"}, {"a"}},
        {"CR LF", {"a\r\n"}, {"a"}},
        {"only the last of two CRs", {"a\r\r\n"}, {"a\r"}},
        {"several in one read, in order", {"a\nb\nc\n"}, {"a", "b", "c"}},
        {"split over reads", {"{\"x\"", ":1", "}\n"}, {"{\"x\":1}"}},
        {"blank and tab lines skipped", {"\n  \t \r\nz\n"}, {"z"}},
        {"other white space goes on", {"\f\n\xC2\xA0\n"}, {"\f", "\xC2\xA0"}},
        {"unterminated last line kept back", {"a\nb"}, {"a"}},
        {"invalid UTF-8 becomes U+FFFD", {"\xFF\n"}, {"\xEF\xBF\xBD"}},
    };
    for (const Case &c : cases) {
        LineFramer framer(1024);
        Collected out;
        for (const auto &read : c.reads)
            framer.feed(read, out.sink());
        EXPECT_EQ(out.items, c.expected) << c.what;
    }
}

TEST(LineFramerTest, AnswersAnOverLongLineOnceAndSkipsItsRest)
{
    const std::size_t limit = 16;
    LineFramer framer(limit);
    Collected out;
    framer.feed(std::string(limit, 'x'), out.sink());
    EXPECT_TRUE(out.items.empty()) << "exactly the limit stays buffered";
    EXPECT_EQ(framer.bufferedBytes(), limit);

    // The 17th byte passes the limit of 16. The report comes now, without waiting for a line feed,
    // and the buffer is given up.
    framer.feed("y", out.sink());
    EXPECT_EQ(out.items, std::vector<std::string>{"!"});
    EXPECT_TRUE(framer.isDiscarding());
    EXPECT_EQ(framer.bufferedBytes(), 0u);

    framer.feed(std::string(100, 'z'), out.sink()); // still the same line
    EXPECT_EQ(out.items.size(), 1u);
    EXPECT_EQ(framer.bufferedBytes(), 0u);

    // "tail" belongs to the line already reported and vanishes with it; its line feed ends the
    // discarding, and "next" is handed on as usual.
    framer.feed("tail\nnext\n", out.sink()); // its end and a new line in one read
    EXPECT_EQ(out.items, (std::vector<std::string>{"!", "next"}));
    EXPECT_FALSE(framer.isDiscarding());
}

TEST(LineFramerTest, HandsOnALongLineWhoseLineFeedCameInTheSameRead)
{
    LineFramer framer(16);
    Collected out;
    // The limit bounds what is held back for a later read. These 40 bytes are already a finished
    // line when they arrive, so they pass whole despite the limit of 16.
    framer.feed(std::string(40, 'x') + "\n", out.sink());
    EXPECT_EQ(out.items, std::vector<std::string>{std::string(40, 'x')}); // the handler refuses it
}

TEST(LineFramerTest, StopsWhenTheSinkCannotWrite)
{
    LineFramer framer(1024);
    int calls = 0;
    // The sink refuses the first line, so the second is not offered and feed passes the false on
    // to its caller.
    const bool goOn = framer.feed("a\nb\n", [&](LineFramer::Kind, const std::string &) {
        ++calls;
        return false;
    });
    EXPECT_FALSE(goOn);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace orvel_mcp
