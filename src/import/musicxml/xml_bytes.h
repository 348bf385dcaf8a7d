#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvel {

namespace xml_byte_tables {

constexpr std::array<unsigned char, 256> textClasses()
{
    // The classes of XmlBytes: 0 plain, 1 markup, 2 reference, 3 "]",
    // 4 forbidden control character, 5 lead byte of U+FFFE and U+FFFF.
    std::array<unsigned char, 256> classes{};
    for (int b = 0; b < 0x20; ++b)
        classes[b] = 4;
    classes['\t'] = 0;
    classes['\n'] = 0;
    classes['<'] = 1;
    classes['&'] = 2;
    classes[']'] = 3;
    classes[0xEF] = 5;
    return classes;
}

constexpr std::array<bool, 256> nameChars()
{
    std::array<bool, 256> chars{};
    for (int c = 0; c < 256; ++c)
        chars[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                   (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    return chars;
}

constexpr std::array<bool, 256> valueStops()
{
    std::array<bool, 256> stops{};
    for (int b = 0; b < 0x20; ++b)
        stops[b] = true;
    constexpr int special[] = {'"', '\'', '<', '>', '&', 0xEF};
    for (const int c : special)
        stops[c] = true;
    return stops;
}

} // namespace xml_byte_tables

// The byte-level rules of XML in UTF-8 that the streaming reader applies:
// which bytes may stand in names, text and attribute values, where a run of
// plain text ends (sixteen bytes at a time where SSE2 is there), and the
// references it resolves. The scanning functions are inline: the library is
// built position-independent, where the compiler inlines nothing else
// across functions, and they run for every byte of a score.
class XmlBytes {
  public:
    XmlBytes() = delete;

    // Classes of a byte in text: markup, a reference, "]" (of "]]>"), a
    // control character XML forbids, the lead byte of U+FFFE and U+FFFF.
    enum : unsigned char { Plain = 0, Markup, Reference, Bracket, Forbidden, Lead };

    static constexpr bool isBlank(unsigned char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    static constexpr bool isNameStart(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool isNameChar(unsigned char c) { return kNameChar[c]; }
    static unsigned char textClass(unsigned char c) { return kText[c]; }

    // U+FFFE and U+FFFF, which XML forbids, are EF BF BE and EF BF BF.
    static bool isNonCharacter(const char *data, qsizetype at, qsizetype end)
    {
        return at + 2 < end && static_cast<unsigned char>(data[at + 1]) == 0xBF &&
               (static_cast<unsigned char>(data[at + 2]) & 0xFE) == 0xBE;
    }

    // Names are short: compared without a call into the C library.
    static bool sameBytes(const char *a, const char *b, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    // The first byte at or after `at` that ends a plain run of text.
    static qsizetype plainTextEnd(const char *data, qsizetype at, qsizetype end)
    {
#if defined(__SSE2__)
        const __m128i lt = _mm_set1_epi8('<');
        const __m128i amp = _mm_set1_epi8('&');
        const __m128i bracket = _mm_set1_epi8(']');
        const __m128i lead = _mm_set1_epi8(static_cast<char>(0xEF));
        const __m128i control = _mm_set1_epi8(0x1F);
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i lineBreak = _mm_set1_epi8('\n');
        while (end - at >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            const __m128i controls = _mm_andnot_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lineBreak)),
                _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
            const __m128i stops = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, bracket), _mm_cmpeq_epi8(v, lead)),
                             controls));
            const int mask = _mm_movemask_epi8(stops);
            if (mask != 0)
                return at + __builtin_ctz(static_cast<unsigned>(mask));
            at += 16;
        }
#endif
        while (at < end && kText[static_cast<unsigned char>(data[at])] == Plain)
            ++at;
        return at;
    }

    // The first byte at or after `at` that ends a plain run of an attribute
    // value (a quote, markup, a reference, a control character including
    // tab and line break, the lead byte of U+FFFE and U+FFFF).
    static qsizetype valueRunEnd(const char *data, qsizetype at, qsizetype end)
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i apostrophe = _mm_set1_epi8('\'');
        const __m128i lt = _mm_set1_epi8('<');
        const __m128i gt = _mm_set1_epi8('>');
        const __m128i amp = _mm_set1_epi8('&');
        const __m128i lead = _mm_set1_epi8(static_cast<char>(0xEF));
        const __m128i control = _mm_set1_epi8(0x1F);
        while (end - at >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            const __m128i stops = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apostrophe)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, gt))),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lead)),
                             _mm_cmpeq_epi8(_mm_max_epu8(v, control), control)));
            const int mask = _mm_movemask_epi8(stops);
            if (mask != 0)
                return at + __builtin_ctz(static_cast<unsigned>(mask));
            at += 16;
        }
#endif
        while (at < end && !kValueStop[static_cast<unsigned char>(data[at])])
            ++at;
        return at;
    }

    // The next "<" at or after `at`, or `end`; `references` tells whether an
    // "&" comes before it.
    static qsizetype nextMarkup(const char *data, qsizetype at, qsizetype end, bool &references)
    {
        references = false;
#if defined(__SSE2__)
        const __m128i lt = _mm_set1_epi8('<');
        const __m128i amp = _mm_set1_epi8('&');
        while (end - at >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            const auto markup = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
            const auto ampersands = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, amp)));
            if (markup != 0) {
                const int first = __builtin_ctz(markup);
                references = references || (ampersands & ((1u << first) - 1)) != 0;
                return at + first;
            }
            references = references || ampersands != 0;
            at += 16;
        }
#endif
        while (at < end && data[at] != '<') {
            references = references || data[at] == '&';
            ++at;
        }
        return at;
    }

    // The reference starting at `at` ("&...;"): one of the five predefined
    // entities or a character reference to a character XML allows. Its
    // character, or 0 for any other; `length` is set to its length.
    static uint32_t referenceAt(const char *data, qsizetype at, qsizetype end, qsizetype &length);

    // Raw text or attribute value with its references resolved; an attribute
    // value's tabs and line breaks become spaces, as XML normalises them.
    static void appendResolved(QByteArrayView raw, bool attributeValue, QByteArray &out);
    // A raw attribute value as text, resolved and normalised.
    static QString resolvedAttribute(QByteArrayView raw);

    // Characters of UTF-8 text counted as UTF-16 code units.
    static qsizetype utf16Size(QByteArrayView utf8)
    {
        qsizetype size = 0;
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            size += (byte & 0xC0) != 0x80;
            size += byte >= 0xF0;
        }
        return size;
    }

  private:
    static constexpr std::array<unsigned char, 256> kText = xml_byte_tables::textClasses();
    static constexpr std::array<bool, 256> kNameChar = xml_byte_tables::nameChars();
    static constexpr std::array<bool, 256> kValueStop = xml_byte_tables::valueStops();
};

} // namespace orvel
