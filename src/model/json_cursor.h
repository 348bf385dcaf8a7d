#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace orvel {

// Reads JSON from bytes one value at a time, for what it reads exactly as
// QJsonDocument does: any false means the bytes hold something else (a
// fault, a control character in a string, a lone surrogate escape, a
// number it would have to round differently, nesting beyond the limit), and
// the caller leaves them to QJsonDocument. Values are read where they stand;
// nothing is built but what the caller asks for.
class JsonCursor {
  public:
    explicit JsonCursor(QByteArrayView bytes)
        : m_at(bytes.data()), m_end(bytes.data() + bytes.size())
    {
    }

    // The bytes not read yet.
    qsizetype left() const { return m_end - m_at; }
    // Only blanks left.
    bool atEnd()
    {
        skipBlanks();
        return m_at == m_end;
    }
    // At a value: whether it is null (passed over if so).
    bool takeNull()
    {
        skipBlanks();
        if (m_end - m_at >= 4 && std::memcmp(m_at, "null", 4) == 0) {
            m_at += 4;
            return true;
        }
        return false;
    }
    // At a value: whether it is a string.
    bool atString()
    {
        skipBlanks();
        return m_at < m_end && *m_at == '"';
    }

    // An object, `member(key)` reading each value; an array, `element()`
    // reading each.
    template <typename Member>
    bool object(Member member);
    template <typename Element>
    bool array(Element element);

    // A string's raw text between its quotes, valid UTF-8 without control
    // characters; `escaped` when it holds backslash escapes.
    bool rawString(QByteArrayView &raw, bool &escaped);
    bool string(QString &out);
    // A number written as a whole number of up to 18 digits, read exactly.
    bool integer(int64_t &out);
    bool number(double &out);
    bool boolean(bool &out);
    // A string or a boolean where null counts as absent: `out` is set only
    // when the value is not null.
    bool optionalString(std::optional<QString> &out);
    bool optionalBoolean(std::optional<bool> &out);
    bool skipValue();

    // Whether an object's key, as `object()` hands it over, is `literal`.
    template <size_t N>
    static bool isKey(QByteArrayView key, const char (&literal)[N])
    {
        return key.size() == qsizetype(N - 1) && std::memcmp(key.data(), literal, N - 1) == 0;
    }

    // The value of an ASCII hex digit, either case; -1 for any other byte.
    // A table, not comparisons: the digits of an id are random, and a
    // branch per digit would be mispredicted about every other time.
    static int hexValue(char c) { return hexDigits[static_cast<unsigned char>(c)]; }

  private:
    static constexpr std::array<int8_t, 256> hexDigits = [] {
        std::array<int8_t, 256> table{};
        table.fill(-1);
        for (int i = 0; i < 10; ++i)
            table['0' + i] = static_cast<int8_t>(i);
        for (int i = 0; i < 6; ++i) {
            table['a' + i] = static_cast<int8_t>(10 + i);
            table['A' + i] = static_cast<int8_t>(10 + i);
        }
        return table;
    }();

    // Deeper than the song file's nesting limit is left to the caller's
    // general reader, which refuses it.
    struct Nesting {
        explicit Nesting(int &depth) : depth(++depth) {}
        ~Nesting() { --depth; }
        int &depth;
    };

    static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    void skipBlanks()
    {
        while (m_at < m_end && isBlank(*m_at))
            ++m_at;
    }
    bool take(char c)
    {
        skipBlanks();
        if (m_at >= m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    bool numberLiteral(QByteArrayView &literal, bool &integral);
    bool depthAllowed() const;

    const char *m_at;
    const char *m_end;
    int m_depth = 0;
};

template <typename Member>
bool JsonCursor::object(Member member)
{
    if (!take('{'))
        return false;
    const Nesting nesting(m_depth);
    if (!depthAllowed())
        return false;
    skipBlanks();
    if (m_at < m_end && *m_at == '}') {
        ++m_at;
        return true;
    }
    while (true) {
        QByteArrayView key;
        bool escaped = false;
        skipBlanks();
        if (!rawString(key, escaped) || escaped || !take(':') || !member(key))
            return false;
        skipBlanks();
        if (m_at >= m_end)
            return false;
        if (*m_at == ',') {
            ++m_at;
            continue;
        }
        if (*m_at == '}') {
            ++m_at;
            return true;
        }
        return false;
    }
}

template <typename Element>
bool JsonCursor::array(Element element)
{
    if (!take('['))
        return false;
    const Nesting nesting(m_depth);
    if (!depthAllowed())
        return false;
    skipBlanks();
    if (m_at < m_end && *m_at == ']') {
        ++m_at;
        return true;
    }
    while (true) {
        if (!element())
            return false;
        skipBlanks();
        if (m_at >= m_end)
            return false;
        if (*m_at == ',') {
            ++m_at;
            continue;
        }
        if (*m_at == ']') {
            ++m_at;
            return true;
        }
        return false;
    }
}

} // namespace orvel
