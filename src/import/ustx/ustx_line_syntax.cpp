/*
 * Classifies lines by their characters alone, before any value is parsed. The stateless checks
 * answer from one string, with isMapEntryLine building on keyColonIndex. OpenQuote carries state
 * between calls: find locates a quoted value and scans it, and rescan goes on from m_resume while
 * the caller appends more text to the same string. openQuote runs the same search but keeps only
 * the quote character.
 */
#include "import/ustx/ustx_line_syntax.h"

#include "import/ustx/ustx_value_text.h"

namespace orvel {

namespace {

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

} // namespace

std::optional<qsizetype> USTXLineSyntax::keyColonIndex(const QString &text)
{
    // Escapes are not considered here: a quoted key is taken up to the next
    // quote of its kind.
    if (!text.isEmpty() && isQuote(text.front())) {
        // For 'a:b': 1 this finds the closing quote at 4 and returns 5, so the colon inside the
        // key does not count.
        const qsizetype close = text.indexOf(text.front(), 1);
        if (close >= 0 && close + 1 < text.size() && text[close + 1] == u':')
            return close + 1;
    }
    const qsizetype colon = text.indexOf(u':');
    return colon >= 0 ? std::optional<qsizetype>(colon) : std::nullopt;
}

// Inline collections count as plain items whatever colons they hold, and so does a quote that
// never closes. Without quotes, only a colon before a space or at the end of the trimmed text
// makes an entry, so 12:30 stays plain.
bool USTXLineSyntax::isScalarItem(const QString &text)
{
    const QString t = USTXValueText::trimmedOfBlanks(text);
    if (t.startsWith(u'{') || t.startsWith(u'['))
        return true;
    if (!t.isEmpty() && isQuote(t.front())) {
        const qsizetype close = t.indexOf(t.front(), 1);
        if (close < 0)
            return true;
        return !(close + 1 < t.size() && t[close + 1] == u':');
    }
    return !(t.contains(QStringLiteral(": ")) || t.endsWith(u':'));
}

bool USTXLineSyntax::isMapEntryLine(const QString &trimmedText)
{
    const std::optional<qsizetype> colon = keyColonIndex(trimmedText);
    if (!colon || *colon == 0 || trimmedText.left(*colon).contains(u' '))
        return false;
    return *colon + 1 == trimmedText.size() || trimmedText[*colon + 1] == u' ';
}

std::optional<QChar> USTXLineSyntax::openQuote(const QString &text)
{
    const std::optional<OpenQuote> open = OpenQuote::find(text);
    return open ? std::optional<QChar>(open->quote()) : std::nullopt;
}

bool USTXLineSyntax::isItemLine(const QString &text)
{
    return text == u"-" || text.startsWith(QStringLiteral("- "));
}

std::optional<USTXLineSyntax::OpenQuote> USTXLineSyntax::OpenQuote::find(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype p = 0;
    // Nested item markers are skipped too: in - - 'a the quote is found at 4.
    while (QStringView(text).mid(p).startsWith(u"- ")) {
        p += 2;
        while (p < n && text[p] == u' ')
            ++p;
    }
    if (p < n && isQuote(text[p])) {
        OpenQuote open(text[p], p + 1, true);
        if (open.rescan(text))
            return open;
        return std::nullopt;
    }
    const qsizetype separator = text.indexOf(QStringLiteral(": "), p);
    if (separator < 0)
        return std::nullopt;
    qsizetype value = separator + 2;
    while (value < n && text[value] == u' ')
        ++value;
    if (value < n && isQuote(text[value])) {
        OpenQuote open(text[value], value + 1, false);
        if (open.rescan(text))
            return open;
    }
    return std::nullopt;
}

std::optional<QChar> USTXLineSyntax::OpenQuote::rescan(const QString &text)
{
    const qsizetype n = text.size();
    // Runs at most twice: once for a quoted key, then for its quoted value, since m_opensLine is
    // false by then.
    while (true) {
        qsizetype i = m_resume;
        bool closed = false;
        while (i < n) {
            const QChar c = text[i];
            if (m_quote == u'"') {
                if (c == u'\\') {
                    // An escape takes two characters. If the backslash ends the text, i passes n
                    // and m_resume keeps that, so the first character appended later is skipped as
                    // the escaped one.
                    i += 2;
                    continue;
                }
                if (c == u'"') {
                    closed = true;
                    break;
                }
            } else if (c == u'\'') {
                // A doubled single quote is a literal one and does not close the value: 'it''s'
                // closes at its last character.
                if (i + 1 < n && text[i + 1] == u'\'') {
                    i += 2;
                    continue;
                }
                closed = true;
                break;
            }
            ++i;
        }
        if (!closed) {
            m_resume = i;
            return m_quote;
        }
        // A quoted key or item closed: only "'key': 'value..." leaves a
        // quote open, the value's own.
        if (!m_opensLine || i + 1 >= n || text[i + 1] != u':')
            return std::nullopt;
        qsizetype value = i + 2;
        while (value < n && text[value] == u' ')
            ++value;
        if (value >= n || !isQuote(text[value]))
            return std::nullopt;
        m_quote = text[value];
        m_resume = value + 1;
        m_opensLine = false;
    }
}

} // namespace orvel
