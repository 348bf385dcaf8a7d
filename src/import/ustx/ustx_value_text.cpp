/*
 * Turns the value text of a project entry into a node. Text that opens with a brace or bracket
 * goes to the flow scanner and becomes a flow node if it reads to its end; other text, and
 * collections that do not read, become scalars after unquoting. Unquoting in turn decodes
 * double-quoted escapes, and the hexadecimal helpers check their code points. Nothing is kept
 * between calls, as a scanner lives for one text.
 */
#include "import/ustx/ustx_value_text.h"

#include "import/import_text.h"
#include "import/ustx/ustx_flow_scanner.h"

namespace orvel {

namespace {

std::optional<int> hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return std::nullopt;
}

// The code point spelled by exactly these characters in hexadecimal, as a
// 32-bit unsigned reader takes it: a leading "+" is allowed, and "-" only
// before zeros (it then reads as 0).
std::optional<char32_t> hexCodePoint(QStringView digits)
{
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    // A lone sign leaves no digits and is refused, so it is not taken for zero.
    if (digits.isEmpty())
        return std::nullopt;
    uint32_t value = 0;
    for (QChar c : digits) {
        const std::optional<int> d = hexDigit(c);
        if (!d)
            return std::nullopt;
        value = value << 4 | uint32_t(*d); // at most 8 digits: never overflows
    }
    // "-0" reads as 0, while "-1" is refused instead of wrapping round to a huge value.
    if (negative && value != 0)
        return std::nullopt;
    return char32_t(value);
}

// The value the scanner's whole text spells, or nothing.
std::optional<USTXNode> wholeFlow(USTXFlowScanner &scanner)
{
    std::optional<USTXNode> value = scanner.parseValue(false);
    if (!value)
        return std::nullopt;
    // Only blanks may follow the collection: "{a: 1} x" is not one, and its caller then keeps it
    // as text.
    scanner.skipWhitespace();
    if (!scanner.atEnd())
        return std::nullopt;
    return value;
}

// Surrogates (D800 to DFFF) are halves of UTF-16 pairs and no characters by themselves, so an
// escape that names one is not decoded.
bool isUnicodeScalar(char32_t value)
{
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

} // namespace

USTXNode USTXValueText::valueNode(const QString &text)
{
    bool overLimit = false;
    return valueNode(text, -1, overLimit);
}

USTXNode USTXValueText::valueNode(const QString &text, qsizetype mostItems, bool &overLimit)
{
    const QString t = trimmedOfBlanks(text);
    if (t.startsWith(u'{') || t.startsWith(u'[')) {
        USTXFlowScanner scanner(t, mostItems);
        const std::optional<USTXNode> collection = wholeFlow(scanner);
        // The limit is tested before the result, since a scan that stopped early must not fall
        // through and turn the long sequence into a scalar.
        if (scanner.overItemLimit()) {
            overLimit = true;
            return {};
        }
        if (collection)
            return USTXNode::flow(t, *collection);
    }
    // A collection that did not read also arrives here; it starts with a brace or bracket, so
    // unquote returns it unchanged.
    return USTXNode::scalar(unquote(t));
}

std::optional<USTXNode> USTXValueText::parseFlow(const QString &text)
{
    USTXFlowScanner scanner(text);
    return wholeFlow(scanner);
}

std::optional<qsizetype> USTXValueText::closingQuoteIndex(const QString &text, qsizetype from,
                                                          QChar quote)
{
    const qsizetype n = text.size();
    // `from` is the opening quote itself, so the search starts after it. In 'it''s' from 0, the
    // pair at 3 and 4 is skipped and 6 is returned.
    qsizetype i = from + 1;
    while (i < n) {
        const QChar c = text[i];
        if (quote == u'"') {
            if (c == u'\\') {
                // This may step past the end when the backslash is the last character; the loop
                // then stops and no closing quote is found.
                i += 2;
                continue;
            }
            if (c == u'"')
                return i;
        } else if (c == quote) {
            if (i + 1 < n && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i;
        }
        ++i;
    }
    return std::nullopt;
}

QString USTXValueText::unquote(const QString &text)
{
    // A single quote character alone would match as both first and last, so texts shorter than two
    // stay as they are.
    if (text.size() < 2)
        return text;
    const QString inside = text.mid(1, text.size() - 2);
    if (text.front() == u'\'' && text.back() == u'\'')
        return QString(inside).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (text.front() == u'"' && text.back() == u'"')
        return unescape(inside);
    return text;
}

QString USTXValueText::unescape(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // A backslash at the very end has no letter to pair with and is copied as it is.
        if (c != u'\\' || i + 1 >= n) {
            out.append(c);
            ++i;
            continue;
        }
        const QChar e = text[i + 1];
        i += 2;
        // Decoded cases continue the outer loop; a break leads to the fallback below, which writes
        // the pair back.
        switch (e.unicode()) {
        case u'n':
            out.append(u'\n');
            continue;
        case u't':
            out.append(u'\t');
            continue;
        case u'r':
            out.append(u'\r');
            continue;
        case u'0':
            out.append(QChar(u'\0'));
            continue;
        case u'\\':
            out.append(u'\\');
            continue;
        case u'"':
            out.append(u'"');
            continue;
        case u'/':
            out.append(u'/');
            continue;
        case u'\'':
            out.append(u'\'');
            continue;
        case u'x':
        case u'u':
        case u'U': {
            const qsizetype count = e == u'x' ? 2 : (e == u'u' ? 4 : 8);
            if (i + count <= n) {
                const std::optional<char32_t> scalar =
                    hexCodePoint(QStringView(text).mid(i, count));
                if (scalar && isUnicodeScalar(*scalar)) {
                    // A code point above FFFF becomes two QChars here, so the output can't be
                    // built by appending one QChar.
                    out.append(QString::fromUcs4(&*scalar, 1));
                    i += count;
                    continue;
                }
            }
            // Too few or bad digits: `i` has passed only the backslash and letter, so the digits
            // are copied as plain text by the next rounds.
            break;
        }
        default:
            break;
        }
        // Not an escape this reader knows: the backslash and the letter stay.
        out.append(u'\\');
        out.append(e);
    }
    return out;
}

QString USTXValueText::trimmedOfBlanks(const QString &text)
{
    return trimmedOfSpaces(text);
}

} // namespace orvel
