/*
 * Appends JSON tokens to one byte buffer as the calls come in, with no tree built in between.
 * Values and keys pass through beforeValue, which decides from the depth and two flags whether a
 * comma and a line break come first. Bytes then go through put and room, which enlarge the buffer
 * when needed; m_used, not the buffer's size, marks the end of the text. The caller must pair each
 * begin with its end and give a key before each value in an object. takeBytes comes last and hands
 * the text over.
 */
#include "model/pretty_json_writer.h"

#include "base/huge_pages.h"

#include <QLocale>

#include <charconv>
#include <cstdint>

namespace orvel {

void PrettyJsonWriter::reserve(qsizetype bytes)
{
    // Never shrinks: a request no larger than the present buffer does nothing, and a larger one
    // keeps the text already written.
    if (bytes > m_out.size()) {
        m_out.resize(bytes);
        HugePages::prefer(m_out.data(), size_t(m_out.size()));
    }
}

void PrettyJsonWriter::grow(qsizetype bytes)
{
    // More than doubling keeps moves of the text rare: an empty buffer goes to 4096 bytes, a full
    // one of 4096 to 12288. The first operand wins only when a single piece is larger than that.
    m_out.resize(std::max(m_used + bytes, 2 * m_out.size() + 4096));
    HugePages::prefer(m_out.data(), size_t(m_out.size()));
}

void PrettyJsonWriter::newline()
{
    // The whole line start is asked for at once, so memset stays inside the buffer: at depth 3 it
    // is 1 + 6 = 7 bytes.
    char *at = room(1 + 2 * m_depth);
    *at = '\n';
    std::memset(at + 1, ' ', 2 * m_depth);
    m_used += 1 + 2 * m_depth;
}

void PrettyJsonWriter::beforeValue()
{
    // The key has already placed the comma and line break, so its value stays on the same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_depth > 0) {
        if (!m_firstInContainer)
            put(',');
        newline();
    }
    m_firstInContainer = false;
}

void PrettyJsonWriter::key(const char *latin1Key)
{
    beforeValue();
    put('"');
    // Copied without escaping, so a key must be plain ASCII with no quote, backslash or control
    // character.
    put(latin1Key, static_cast<qsizetype>(std::strlen(latin1Key)));
    put("\": ", 3);
    m_afterKey = true;
}

void PrettyJsonWriter::beginObject()
{
    beforeValue();
    put('{');
    ++m_depth;
    m_firstInContainer = true;
}

void PrettyJsonWriter::endObject()
{
    // The depth drops before the line break so that the bracket lines up with the line that opened
    // the object. An empty object skips the break and becomes "{}".
    --m_depth;
    if (!m_firstInContainer)
        newline();
    put('}');
    // One flag serves all levels: the enclosing container now holds this object, so its next
    // element needs a comma.
    m_firstInContainer = false;
    if (m_depth == 0)
        put('\n');
}

void PrettyJsonWriter::beginArray()
{
    beforeValue();
    put('[');
    ++m_depth;
    m_firstInContainer = true;
}

void PrettyJsonWriter::endArray()
{
    --m_depth;
    if (!m_firstInContainer)
        newline();
    put(']');
    m_firstInContainer = false;
    if (m_depth == 0)
        put('\n');
}

void PrettyJsonWriter::value(int64_t number)
{
    beforeValue();
    // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars cannot run out
    // of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    put(digits, result.ptr - digits);
}

void PrettyJsonWriter::value(double number)
{
    beforeValue();
    // -0.0 compares equal to 0, so the test replaces it with plain 0.0.
    const QByteArray text =
        QByteArray::number(number == 0 ? 0.0 : number, 'g', QLocale::FloatingPointShortest);
    put(text.constData(), text.size());
}

void PrettyJsonWriter::value(bool flag)
{
    beforeValue();
    if (flag)
        put("true", 4);
    else
        put("false", 5);
}

void PrettyJsonWriter::value(const QString &text)
{
    beforeValue();
    // Kept so that the text can be started over if a bad surrogate turns up after some of it was
    // flushed.
    const qsizetype opening = m_used;
    put('"');
    // UTF-16 straight to UTF-8; text with an unpaired surrogate goes the way
    // of QString::toUtf8, whose answer for it stands.
    char buffer[256];
    qsizetype used = 0;
    auto flush = [&] {
        appendEscapedUtf8(QByteArrayView(buffer, used));
        used = 0;
    };
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // One code point needs up to 4 bytes, so the buffer is emptied once more than 252 of its
        // 256 are used.
        if (used > qsizetype(sizeof buffer) - 4)
            flush();
        const char16_t unit = units[i].unicode();
        if (unit < 0x80) {
            buffer[used++] = static_cast<char>(unit);
        } else if (unit < 0x800) {
            buffer[used++] = static_cast<char>(0xC0 | (unit >> 6));
            buffer[used++] = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (QChar::isSurrogate(unit)) {
            if (!QChar::isHighSurrogate(unit) || i + 1 >= size ||
                !QChar::isLowSurrogate(units[i + 1].unicode())) {
                // Drops everything after the opening quote, flushed parts included, and writes the
                // whole text again.
                m_used = opening + 1;
                appendEscapedUtf8(text.toUtf8());
                put('"');
                return;
            }
            // The increment consumes the low half of the pair. U+1F600 comes out as the bytes F0
            // 9F 98 80.
            const char32_t scalar = QChar::surrogateToUcs4(unit, units[++i].unicode());
            buffer[used++] = static_cast<char>(0xF0 | (scalar >> 18));
            buffer[used++] = static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (scalar & 0x3F));
        } else {
            buffer[used++] = static_cast<char>(0xE0 | (unit >> 12));
            buffer[used++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    flush();
    put('"');
}

void PrettyJsonWriter::appendEscapedUtf8(QByteArrayView utf8)
{
    static const char hex[] = "0123456789abcdef";
    // Start of the stretch not yet written; bytes that need no escape are copied in one piece when
    // an escape or the end is reached.
    qsizetype copied = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        put(utf8.data() + copied, i - copied);
        copied = i + 1;
        switch (c) {
        case '"':
            put("\\\"", 2);
            break;
        case '\\':
            put("\\\\", 2);
            break;
        case '\b':
            put("\\b", 2);
            break;
        case '\f':
            put("\\f", 2);
            break;
        case '\n':
            put("\\n", 2);
            break;
        case '\r':
            put("\\r", 2);
            break;
        case '\t':
            put("\\t", 2);
            break;
        default:
            put("\\u00", 4);
            put(hex[(c >> 4) & 0xF]);
            put(hex[c & 0xF]);
        }
    }
    put(utf8.data() + copied, utf8.size() - copied);
}

void PrettyJsonWriter::value(const QUuid &id)
{
    beforeValue();
    static const char hex[] = "0123456789ABCDEF";
    // 32 digits, 4 hyphens and 2 quotes fill it exactly.
    char text[38];
    qsizetype at = 0;
    text[at++] = '"';
    auto digits = [&](uint64_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            text[at++] = hex[(value >> shift) & 0xF];
    };
    digits(id.data1, 8);
    text[at++] = '-';
    digits(id.data2, 4);
    text[at++] = '-';
    digits(id.data3, 4);
    text[at++] = '-';
    digits(id.data4[0], 2);
    digits(id.data4[1], 2);
    text[at++] = '-';
    for (int k = 2; k < 8; ++k)
        digits(id.data4[k], 2);
    text[at++] = '"';
    put(text, at);
}

QByteArray PrettyJsonWriter::takeBytes()
{
    // Cuts off the unused room, which would otherwise follow the text as stray bytes.
    m_out.truncate(m_used);
    m_used = 0;
    return std::exchange(m_out, QByteArray());
}

} // namespace orvel
