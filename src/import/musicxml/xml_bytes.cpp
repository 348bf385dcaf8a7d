/*
 * Resolves XML references in UTF-8 bytes and turns raw attribute values into text.
 * resolvedAttribute() decodes the bytes directly unless it meets something to replace; then
 * appendResolved() copies the plain runs and puts the characters found by referenceAt() between
 * them as UTF-8.
 */
#include "import/musicxml/xml_bytes.h"

namespace orvel {

namespace {

bool isXmlChar(uint32_t c)
{
    // Leaves out 0, the surrogates, U+FFFE and U+FFFF. Since 0 is not an allowed character,
    // referenceAt() can return it for failure.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void appendUtf8(uint32_t c, QByteArray &out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // U+00E9 goes here: 0xE9 >> 6 is 3 and the low six bits are 0x29, giving the bytes C3 A9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

uint32_t XmlBytes::referenceAt(const char *data, qsizetype at, qsizetype end, qsizetype &length)
{
    qsizetype i = at + 1;
    if (i < end && data[i] == '#') {
        ++i;
        const bool hex = i < end && data[i] == 'x';
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        uint32_t value = 0;
        while (i < end && data[i] != ';') {
            const auto c = static_cast<unsigned char>(data[i]);
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return 0;
            // Eight digits hold every character; more are left to the general reader.
            if (i - digitsStart >= 8)
                return 0;
            // With at most eight digits the value stays within 32 bits, even for FFFFFFFF.
            value = value * (hex ? 16 : 10) + digit;
            ++i;
        }
        if (i >= end || i == digitsStart || !isXmlChar(value))
            return 0;
        length = i + 1 - at;
        return value;
    }
    // The ";" is part of each name, so "&lt" without it does not match. The 1 added to the size
    // below is for the "&", so "&amp;" has length 5.
    static constexpr struct {
        const char *name;
        char value;
    } predefined[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
    for (const auto &entity : predefined) {
        const auto size = static_cast<qsizetype>(std::strlen(entity.name));
        if (end - i >= size && std::memcmp(data + i, entity.name, size) == 0) {
            length = size + 1;
            return static_cast<unsigned char>(entity.value);
        }
    }
    return 0;
}

// Expects every "&" in raw to start a reference that referenceAt() accepts, because the length it
// sets is what moves the scan on.
void XmlBytes::appendResolved(QByteArrayView raw, bool attributeValue, QByteArray &out)
{
    const char *data = raw.data();
    const qsizetype end = raw.size();
    qsizetype copied = 0;
    for (qsizetype at = 0; at < end; ++at) {
        const char c = data[at];
        if (c == '&') {
            out.append(data + copied, at - copied);
            qsizetype length = 0;
            appendUtf8(referenceAt(data, at, end, length), out);
            // In "a&lt;b" the reference starts at 1 with length 4, so at becomes 4, its ";", and
            // copied becomes 5, the "b".
            at += length - 1;
            copied = at + 1;
        } else if (attributeValue && (c == '\t' || c == '\n' || c == '\r')) {
            // Only characters written literally become spaces; a tab given as "&#9;" is appended
            // by the branch above and stays a tab.
            out.append(data + copied, at - copied);
            out += ' ';
            copied = at + 1;
        }
    }
    out.append(data + copied, end - copied);
}

QString XmlBytes::resolvedAttribute(QByteArrayView raw)
{
    // A value with nothing to replace is decoded straight from raw, without building a second byte
    // array.
    for (const char c : raw) {
        if (c == '&' || c == '\t' || c == '\n' || c == '\r') {
            QByteArray resolved;
            appendResolved(raw, true, resolved);
            return QString::fromUtf8(resolved);
        }
    }
    return QString::fromUtf8(raw);
}

} // namespace orvel
