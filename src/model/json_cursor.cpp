/*
 * Reads JSON values by moving one position forward through a byte range, giving up with false at
 * the first thing it does not cover. Strings and numbers are read in two steps: the extent is
 * found and its form checked, then the bytes are converted. Containers call back into the cursor
 * for their members, and skipping a value runs through the same readers. After a false the
 * position may stand in the middle of a value, so the caller has to start over with another reader
 * instead of resuming here.
 */
#include "model/json_cursor.h"

#include "base/unicode_text.h"
#include "model/json_nesting.h"

#include <QUtf8StringView>

#include <charconv>
#include <cmath>
#include <utility>

namespace orvel {

namespace {

// Expects a literal that `numberLiteral` accepted as integral, with at most 18 digits: there is no
// overflow check, and `front()` needs at least one byte. "-120" skips the sign, builds 1, 12, 120,
// then negates.
int64_t wholeNumber(QByteArrayView literal)
{
    const bool negative = literal.front() == '-';
    int64_t value = 0;
    for (const char c : literal.sliced(negative ? 1 : 0))
        value = value * 10 + (c - '0');
    return negative ? -value : value;
}

} // namespace

// The container being entered is already counted in `m_depth`, so nesting exactly as deep as the
// limit passes and one level more is refused.
bool JsonCursor::depthAllowed() const
{
    return m_depth <= jsonNestingLimit;
}

// At '"': the raw text up to the closing quote. Control characters and
// invalid UTF-8 are left to the general reader.
bool JsonCursor::rawString(QByteArrayView &raw, bool &escaped)
{
    // Blanks are not skipped here, so callers do that first.
    if (m_at >= m_end || *m_at != '"')
        return false;
    const char *start = ++m_at;
    escaped = false;
    // Stays true while no byte has its high bit set; such text is valid UTF-8 already and spares
    // the check at the closing quote.
    bool ascii = true;
    while (m_at < m_end) {
        // Unsigned, since a plain char may be negative for bytes from 0x80 on and would then pass
        // for a control character below.
        const auto c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            raw = QByteArrayView(start, m_at - start);
            ++m_at;
            return ascii || QUtf8StringView(raw.data(), raw.size()).isValidUtf8();
        }
        if (c < 0x20)
            return false;
        if (c == '\\') {
            escaped = true;
            // Both bytes are stepped over together, so an escaped quote does not end the string.
            // It also guarantees that each backslash opening an escape in `raw` has a byte after
            // it, which `string()` relies on. Whether that byte names a real escape is decided
            // there.
            if (m_end - m_at < 2)
                return false;
            m_at += 2;
            continue;
        }
        ascii = ascii && c < 0x80;
        ++m_at;
    }
    // The bytes ran out before a closing quote.
    return false;
}

bool JsonCursor::string(QString &out)
{
    QByteArrayView raw;
    bool escaped = false;
    skipBlanks();
    if (!rawString(raw, escaped))
        return false;
    if (!escaped) {
        out = UnicodeText::fromUtf8Exactly(raw);
        return true;
    }
    QString text;
    text.reserve(raw.size());
    // Start of the text not copied yet. For a\nb (four raw bytes) the backslash at 1 flushes "a",
    // the escape adds a line feed, `plain` becomes 3, and the tail "b" is added after the loop.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        // Cutting at a backslash cannot split a multi-byte character, because UTF-8 uses no ASCII
        // byte inside one.
        text += UnicodeText::fromUtf8Exactly(raw.sliced(plain, i - plain));
        const char kind = raw[++i];
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            text += QLatin1Char(kind);
            break;
        case 'b':
            text += QLatin1Char('\b');
            break;
        case 'f':
            text += QLatin1Char('\f');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'u': {
            // Value of the four hex digits from `at`, or -1 when they run past the text or one is
            // not a hex digit.
            auto unit = [&](qsizetype at) -> int {
                if (at + 4 > raw.size())
                    return -1;
                int value = 0;
                for (qsizetype k = at; k < at + 4; ++k) {
                    const int digit = hexValue(raw[k]);
                    if (digit < 0)
                        return -1;
                    value = value * 16 + digit;
                }
                return value;
            };
            const int first = unit(i + 1);
            if (first < 0)
                return false;
            // Now on the last digit of the escape; the loop's own step moves past it.
            i += 4;
            if (QChar::isHighSurrogate(first)) {
                // Only a whole pair: a lone half is the general reader's.
                if (i + 2 >= raw.size() || raw[i + 1] != '\\' || raw[i + 2] != 'u')
                    return false;
                const int second = unit(i + 3);
                if (second < 0 || !QChar::isLowSurrogate(second))
                    return false;
                text += QChar(first);
                text += QChar(second);
                i += 6;
            } else if (QChar::isLowSurrogate(first)) {
                return false;
            } else {
                text += QChar(first);
            }
            break;
        }
        default:
            return false;
        }
        plain = i + 1;
    }
    text += UnicodeText::fromUtf8Exactly(raw.sliced(plain));
    // Assigned last, so a bad escape leaves the caller's string as it was.
    out = std::move(text);
    return true;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool JsonCursor::numberLiteral(QByteArrayView &literal, bool &integral)
{
    // What follows the literal is not looked at: "12x" yields 12, and the enclosing object or
    // array then refuses the "x".
    skipBlanks();
    const char *start = m_at;
    auto digits = [&] {
        const char *from = m_at;
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at - from;
    };
    if (m_at < m_end && *m_at == '-')
        ++m_at;
    const char *whole = m_at;
    const qsizetype wholeDigits = digits();
    // Refuses a lone "-" and leading zeros such as "01", but takes "0" and "-0". Success therefore
    // means a non-empty literal, so callers may use `front()`.
    if (wholeDigits == 0 || (wholeDigits > 1 && *whole == '0'))
        return false;
    // Tells how the number is spelled, not its value: "1.0" and "1e3" are not integral.
    integral = true;
    if (m_at < m_end && *m_at == '.') {
        ++m_at;
        if (digits() == 0)
            return false;
        integral = false;
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        ++m_at;
        if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
            ++m_at;
        if (digits() == 0)
            return false;
        integral = false;
    }
    literal = QByteArrayView(start, m_at - start);
    return true;
}

// A whole number written as one: the value the general reader keeps exactly.
// Eighteen digits always fit; longer ones are left to it.
bool JsonCursor::integer(int64_t &out)
{
    QByteArrayView literal;
    bool integral = false;
    if (!numberLiteral(literal, integral) || !integral ||
        literal.size() - (literal.front() == '-') > 18)
        return false;
    out = wholeNumber(literal);
    return true;
}

bool JsonCursor::number(double &out)
{
    QByteArrayView literal;
    bool integral = false;
    if (!numberLiteral(literal, integral))
        return false;
    // A whole number is kept as one and converted as QJsonValue converts it.
    if (integral) {
        // The comparison counts as 1 for a minus sign, so the limit is on digits: a sign and 18
        // digits still pass.
        if (literal.size() - (literal.front() == '-') > 18)
            return false;
        // Going through an integer makes "-0" a plain 0, while "-0.0" takes the path below and
        // keeps its sign.
        out = static_cast<double>(wholeNumber(literal));
        return true;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // Values beyond the double range, or too small for it, are left to the
    // general reader, whose answer for them is its own.
    if (error != std::errc() || end != literal.data() + literal.size() || !std::isfinite(value) ||
        (value != 0 && !std::isnormal(value)))
        return false;
    // Tells a written zero from one produced by underflow. Only digits before the exponent matter:
    // "0.0e7" is a true zero, so the scan stops at the "e".
    if (value == 0) {
        for (const char c : literal) {
            if (c >= '1' && c <= '9')
                return false; // a non-zero literal that reads as zero
            if (c == 'e' || c == 'E')
                break;
        }
    }
    out = value;
    return true;
}

// On false, nothing but blanks has been passed over.
bool JsonCursor::boolean(bool &out)
{
    skipBlanks();
    if (m_end - m_at >= 4 && std::memcmp(m_at, "true", 4) == 0) {
        m_at += 4;
        out = true;
        return true;
    }
    if (m_end - m_at >= 5 && std::memcmp(m_at, "false", 5) == 0) {
        m_at += 5;
        out = false;
        return true;
    }
    return false;
}

// Null returns true without touching `out`, so a value set earlier stays; pass an empty optional
// if null is to read as absent.
bool JsonCursor::optionalString(std::optional<QString> &out)
{
    if (takeNull())
        return true;
    QString text;
    if (!string(text))
        return false;
    out = std::move(text);
    return true;
}

bool JsonCursor::optionalBoolean(std::optional<bool> &out)
{
    if (takeNull())
        return true;
    bool flag = false;
    if (!boolean(flag))
        return false;
    out = flag;
    return true;
}

// A skipped value is checked as strictly as one that is read, so false can also mean a number or
// string this cursor leaves to the general reader.
bool JsonCursor::skipValue()
{
    skipBlanks();
    if (m_at >= m_end)
        return false;
    switch (*m_at) {
    // The recursion is bounded, since `object()` and `array()` each check the nesting depth before
    // calling back.
    case '{':
        return object([this](QByteArrayView) { return skipValue(); });
    case '[':
        return array([this] { return skipValue(); });
    case '"': {
        QByteArrayView raw;
        bool escaped = false;
        if (!rawString(raw, escaped))
            return false;
        if (!escaped)
            return true;
        // Check the escapes the way a read would.
        m_at -= raw.size() + 2;
        // The position is back on the opening quote: `raw` leaves out both quotes, hence the extra
        // 2. The decoded text is thrown away; only the verdict counts.
        QString text;
        return string(text);
    }
    case 't':
    case 'f': {
        bool flag = false;
        return boolean(flag);
    }
    case 'n':
        return takeNull();
    // Anything else must be a number; a stray byte such as "]" fails there for want of digits.
    default: {
        double value = 0;
        return number(value);
    }
    }
}

} // namespace orvel
