/*
 * Feeds bytes to McpLineBuffer and checks the items that come out: lines cut at line feeds, and
 * one marker for a line over the byte limit. framed turns the items of one append into strings,
 * and framedInPieces sends a sequence of appends through one fresh buffer, so a table row can
 * spread a line over several pieces. The second test keeps a buffer of its own, since it also
 * looks at what stays pending between appends.
 */
#include "ai/mcp_line_buffer.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Items written as text: the line's text, or "<tooLong>".
QStringList framed(McpLineBuffer &buffer, const QByteArray &bytes)
{
    QStringList out;
    for (const McpLineBuffer::Item &item : buffer.append(bytes))
        out.append(item.kind == McpLineBuffer::Item::Kind::tooLong ? QStringLiteral("<tooLong>") : item.text);
    return out;
}

QStringList framedInPieces(const QList<QByteArray> &pieces)
{
    McpLineBuffer buffer;
    QStringList out;
    for (const QByteArray &piece : pieces)
        out += framed(buffer, piece);
    return out;
}

TEST(McpLineBufferTest, CutsLinesAtLineFeedsDroppingOneCarriageReturn)
{
    const QByteArray longest(McpLineBuffer::maxLineBytes, 'x');
    // The CR counts toward the limit though it is dropped from the text: maxLineBytes - 1 letters
    // and the CR fill it exactly.
    const QByteArray longestWithCR = QByteArray(McpLineBuffer::maxLineBytes - 1, 'x') + '\r';
    const struct {
        const char *what;
        QList<QByteArray> pieces;
        QStringList items;
    } cases[] = {
        {"two lines in one piece", {"a\nb\n"}, {"a", "b"}},
        {"CR LF and a lone CR LF", {"a\r\n\r\n"}, {"a", ""}},
        {"an empty line", {"\n"}, {""}},
        {"two CRs keep one", {"a\r\r\n"}, {"a\r"}},
        {"a CR inside a line stays", {"a\rb\n"}, {"a\rb"}},
        {"a line over several pieces", {"{\"com", "mand\"", ":1}\r", "\n"}, {"{\"command\":1}"}},
        {"an unfinished line gives nothing", {"a\nbcd"}, {"a"}},
        {"invalid UTF-8 becomes U+FFFD", {"\xff\xfe" "a\n"}, {QStringLiteral("\uFFFD\uFFFDa")}},
        {"the longest line", {longest + "\n"}, {QString::fromLatin1(longest)}},
        {"the longest line counting its CR", {longestWithCR + "\n"},
         {QString::fromLatin1(longestWithCR.chopped(1))}},
        {"one byte more is too long, once, and the next line is read",
         {longest + "y" + QByteArray(1000, 'z') + "\nnext\n"}, {"<tooLong>", "next"}},
        {"too long as soon as the limit is passed, before the line ends",
         {longest, "y", QByteArray(70'000, 'z'), "\n", "next\n"}, {"<tooLong>", "next"}},
        {"a CR past the limit counts", {longest + "\r\nnext\n"}, {"<tooLong>", "next"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(framedInPieces(c.pieces), c.items) << c.what;
}

TEST(McpLineBufferTest, KeepsNoMoreThanTheLimitOfATooLongLine)
{
    McpLineBuffer buffer;
    EXPECT_EQ(framed(buffer, QByteArray(McpLineBuffer::maxLineBytes + 1, 'x')), QStringList{"<tooLong>"});
    EXPECT_EQ(buffer.pendingBytes(), 0);
    // Still the same line: its marker was given above, so these bytes yield no item.
    EXPECT_TRUE(framed(buffer, QByteArray(1'000'000, 'x')).isEmpty());
    EXPECT_EQ(buffer.pendingBytes(), 0);
    // The line feed after "tail" ends the long line, so "tail" is dropped with it.
    EXPECT_EQ(framed(buffer, "tail\nok\n"), QStringList{"ok"});
}

} // namespace
