/*
 * Walks the raw bytes of a JSON text once, from left to right, to learn whether an array under a
 * given top-level key is too long, without building a value. The scanner's steps share one
 * pointer, and a step leaves it just past what it accepted, where the next one starts. exceeds()
 * drives the walk key by key and leaves the values it does not count to skipValue(). Where the
 * text breaks off or does not fit, the scan ends with false.
 */
#include "model/json_list_length.h"

#include "model/json_cursor.h"
#include "model/json_nesting.h"

#include <QString>

#include <array>

namespace orvel {

namespace {

// Holds only two pointers into the caller's bytes, so those bytes must outlive the scanner. m_at
// moves forward only and never beyond m_end, so one scanner serves one call of exceeds().
class ListScanner {
  public:
    explicit ListScanner(QByteArrayView json) : m_at(json.data()), m_end(json.data() + json.size())
    {
        if (json.startsWith("\xEF\xBB\xBF"))
            m_at += 3;
    }

    bool exceeds(QLatin1StringView key, qsizetype most);

  private:
    // The blanks QJsonDocument takes between tokens.
    void skipBlanks()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\t' || *m_at == '\r'))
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
    bool skipString();
    bool skipValue(int outerDepth);
    bool isKey(QByteArrayView quoted, QLatin1StringView key) const;

    const char *m_at;
    const char *m_end;
};

// At '"': past the closing quote. Whatever the string holds is left to the
// parser; only a backslash keeps the next character from closing it.
bool ListScanner::skipString()
{
    ++m_at;
    while (m_at < m_end) {
        if (*m_at == '"') {
            ++m_at;
            return true;
        }
        // A backslash as the very last byte has no partner, and a step of two would carry m_at
        // past m_end.
        if (*m_at == '\\' && m_end - m_at < 2)
            return false;
        m_at += *m_at == '\\' ? 2 : 1;
    }
    return false;
}

// One whole value `outerDepth` arrays and objects deep: a string, an object
// or array whose brackets match (within the nesting limit), or the
// characters of a number or literal.
bool ListScanner::skipValue(int outerDepth)
{
    skipBlanks();
    if (m_at >= m_end)
        return false;
    if (*m_at == '"')
        return skipString();
    if (*m_at != '{' && *m_at != '[') {
        const char *start = m_at;
        // The order of the characters is not checked, so 1-2e passes as a value. A ',' or ']' here
        // consumes nothing and fails, which ends the scan on [1,].
        while (m_at < m_end && ((*m_at >= '0' && *m_at <= '9') || (*m_at >= 'a' && *m_at <= 'z') ||
                                *m_at == 'E' || *m_at == '+' || *m_at == '-' || *m_at == '.'))
            ++m_at;
        return m_at > start;
    }
    std::array<char, jsonNestingLimit> closers{};
    int depth = 0;
    while (m_at < m_end) {
        const char c = *m_at;
        if (c == '"') {
            if (!skipString())
                return false;
            continue;
        }
        ++m_at;
        if (c == '{' || c == '[') {
            // With outerDepth 2, for an entry inside the root object and its list, 62 levels may
            // open here and the 63rd fails, so depth also stays within closers.
            if (outerDepth + depth == jsonNestingLimit)
                return false;
            closers[depth++] = c == '{' ? '}' : ']';
        } else if (c == '}' || c == ']') {
            // The first character opened a bracket and the loop returns once depth is back at 0,
            // so depth is at least 1 here.
            if (closers[--depth] != c)
                return false;
            if (depth == 0)
                return true;
        }
    }
    return false;
}

// A key as QJsonDocument reads it, escapes and all.
bool ListScanner::isKey(QByteArrayView quoted, QLatin1StringView key) const
{
    const QByteArrayView raw = quoted.sliced(1, quoted.size() - 2);
    if (!raw.contains('\\'))
        return raw == QByteArrayView(key.data(), key.size());
    JsonCursor cursor(quoted);
    QString text;
    return cursor.string(text) && text == key;
}

bool ListScanner::exceeds(QLatin1StringView key, qsizetype most)
{
    if (!take('{'))
        return false;
    skipBlanks();
    if (m_at < m_end && *m_at == '}')
        return false;
    while (true) {
        skipBlanks();
        const char *keyStart = m_at;
        if (m_at >= m_end || *m_at != '"' || !skipString())
            return false;
        const QByteArrayView quotedKey(keyStart, m_at - keyStart);
        if (!take(':'))
            return false;
        skipBlanks();
        const bool listed = m_at < m_end && *m_at == '[' && isKey(quotedKey, key);
        if (listed) {
            ++m_at;
            skipBlanks();
            if (m_at < m_end && *m_at == ']') {
                ++m_at;
            } else {
                for (qsizetype entries = 1;; ++entries) {
                    if (!skipValue(2))
                        return false;
                    // Tested after skipValue(), so only a whole entry counts: with most = 2 the
                    // third entry must be complete before the answer is true.
                    if (entries > most)
                        return true;
                    if (take(','))
                        continue;
                    if (take(']'))
                        break;
                    return false;
                }
            }
        } else if (!skipValue(1)) {
            return false;
        }
        // A list within the limit does not end the search, since the same key may come again
        // later.
        if (take(','))
            continue;
        return false; // the object's end, or a fault the parser reports
    }
}

} // namespace

bool JsonListLength::exceeds(QByteArrayView json, QLatin1StringView key, qsizetype most)
{
    return ListScanner(json).exceeds(key, most);
}

} // namespace orvel
