/*
 * Reads an inline collection by recursive descent over one shared position, m_position. parseValue
 * looks at the first character and hands over to the reader for a map, a sequence, a quoted or a
 * plain text, and the collection readers call it again for their parts. Each reader leaves the
 * position just past what it read. Malformed text gives nothing, which passes up through all
 * levels, so no partly read collection comes back.
 */
#include "import/ustx/ustx_flow_scanner.h"

#include "import/ustx/ustx_value_text.h"

namespace orvel {

void USTXFlowScanner::skipWhitespace()
{
    while (!atEnd()) {
        const QChar c = m_chars[m_position];
        if (c != u' ' && c != u'\n' && c != u'\t')
            return;
        ++m_position;
    }
}

std::optional<USTXNode> USTXFlowScanner::parseValue(bool isKey, int depth)
{
    // Line feeds count as white space, so a collection joined from several lines reads like one on
    // a single line.
    skipWhitespace();
    if (atEnd())
        return std::nullopt;
    const QChar c = m_chars[m_position];
    if (c == u'{' || c == u'[') {
        // `depth` counts the collections around this value, so the 64th level is still read and a
        // 65th makes the whole value nothing.
        if (depth >= maxDepth)
            return std::nullopt;
        return c == u'{' ? parseMap(depth + 1) : parseSequence(depth + 1);
    }
    if (c == u'\'' || c == u'"')
        return parseQuoted();
    return parsePlain(isKey);
}

// Never fails, but may give an empty text: "[a,,b]" has three items, the middle one empty. A colon
// in a value is plain text.
std::optional<USTXNode> USTXFlowScanner::parsePlain(bool isKey)
{
    const qsizetype start = m_position;
    while (!atEnd()) {
        const QChar c = m_chars[m_position];
        if (c == u',' || c == u']' || c == u'}')
            break;
        // A key ends at a colon that a space, a comma, a closing brace or the
        // end follows, so "12:30" stays one value.
        if (isKey && c == u':') {
            // In "{x:5}" the colon is followed by 5, so the key is "x:5" and has no value.
            const qsizetype next = m_position + 1;
            if (next >= m_chars.size() || m_chars[next] == u' ' || m_chars[next] == u',' ||
                m_chars[next] == u'}')
                break;
        }
        ++m_position;
    }
    return USTXNode::scalar(USTXValueText::trimmedOfBlanks(m_chars.mid(start, m_position - start)));
}

std::optional<USTXNode> USTXFlowScanner::parseQuoted()
{
    const qsizetype open = m_position;
    const std::optional<qsizetype> close =
        USTXValueText::closingQuoteIndex(m_chars, open, m_chars[open]);
    if (!close)
        return std::nullopt;
    m_position = *close + 1;
    // Both quotes are in the piece handed to unquote.
    return USTXNode::scalar(USTXValueText::unquote(m_chars.mid(open, *close + 1 - open)));
}

std::optional<USTXNode> USTXFlowScanner::parseSequence(int depth)
{
    ++m_position; // "["
    skipWhitespace();
    QList<USTXNode> items;
    // Without this test "[]" would hold one empty item, since parsePlain accepts an empty text.
    if (at(u']')) {
        ++m_position;
        return USTXNode::seq(items);
    }
    while (true) {
        // The outermost sequence stands at depth 1.
        if (depth == 1 && items.size() == m_mostItems) {
            m_overItemLimit = true;
            return std::nullopt;
        }
        std::optional<USTXNode> item = parseValue(false, depth);
        if (!item)
            return std::nullopt;
        items.append(std::move(*item));
        skipWhitespace();
        if (atEnd())
            return std::nullopt;
        if (at(u',')) {
            ++m_position;
            skipWhitespace();
            if (at(u']')) { // a trailing comma
                ++m_position;
                return USTXNode::seq(items);
            }
            continue;
        }
        if (at(u']')) {
            ++m_position;
            return USTXNode::seq(items);
        }
        return std::nullopt;
    }
}

std::optional<USTXNode> USTXFlowScanner::parseMap(int depth)
{
    ++m_position; // "{"
    skipWhitespace();
    USTXNode::Map entries;
    if (at(u'}')) {
        ++m_position;
        return USTXNode::map(entries);
    }
    while (true) {
        const std::optional<USTXNode> key = parseValue(true, depth);
        // A collection cannot be a key: "{[a]: b}" is malformed.
        if (!key || key->kind() != USTXNode::Kind::scalar)
            return std::nullopt;
        skipWhitespace();
        USTXNode value;
        if (at(u':')) {
            ++m_position;
            skipWhitespace();
            // A key without a value keeps the default node, as in "{a: , b: 1}" or "{a, b: 1}";
            // parsePlain would give an empty text instead.
            if (!atEnd() && !at(u',') && !at(u'}')) {
                std::optional<USTXNode> read = parseValue(false, depth);
                if (!read)
                    return std::nullopt;
                value = std::move(*read);
            }
        }
        entries.insert(key->text(), value);
        skipWhitespace();
        if (atEnd())
            return std::nullopt;
        if (at(u',')) {
            ++m_position;
            skipWhitespace();
            // Looked for here because the next turn would otherwise read an empty key before the
            // brace of "{a: 1,}".
            if (at(u'}')) {
                ++m_position;
                return USTXNode::map(entries);
            }
            continue;
        }
        if (at(u'}')) {
            ++m_position;
            return USTXNode::map(entries);
        }
        // Something other than a comma or the closing brace follows the entry, as in "{a: 1]".
        return std::nullopt;
    }
}

} // namespace orvel
