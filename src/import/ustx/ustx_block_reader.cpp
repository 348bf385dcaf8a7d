#include "import/ustx/ustx_block_reader.h"

#include "import/ustx/ustx_line_syntax.h"
#include "import/ustx/ustx_value_text.h"

namespace orvel {

namespace {

bool isBlockScalarIndicator(const QString &rest)
{
    if (!rest.startsWith(u'|') && !rest.startsWith(u'>'))
        return false;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (!QStringLiteral("+-0123456789").contains(rest[i]))
            return false;
    }
    return true;
}

} // namespace

USTXBlockReader::USTXBlockReader(const QString &text, std::optional<ListLimit> limit)
    : m_source(text), m_limit(std::move(limit))
{
}

void USTXBlockReader::advance()
{
    if (!m_overListLimit)
        m_line = m_source.next();
}

void USTXBlockReader::stopOverLimit()
{
    m_overListLimit = true;
    m_line.reset();
}

USTXNode USTXBlockReader::parseDocument()
{
    advance();
    if (!m_line)
        return USTXNode::map({});
    const int64_t rootIndent = m_line->indent;
    const USTXNode root = parseNode(rootIndent, 0);
    const bool rootIsMap = root.kind() == USTXNode::Kind::map;
    USTXNode::Map entries = root.entries();
    while (m_line) {
        if (rootIsMap && m_line->indent == rootIndent &&
            !USTXLineSyntax::isItemLine(m_line->text)) {
            // A later block of top-level keys, after lines that were skipped:
            // it adds keys, but the first value of a key stands.
            const USTXNode::Map more = parseMap(rootIndent, 0).entries();
            for (auto it = more.cbegin(); it != more.cend(); ++it) {
                if (!entries.contains(it.key()))
                    entries.insert(it.key(), it.value());
            }
        } else {
            m_unreadLines.append(m_line->number);
            advance();
        }
    }
    return rootIsMap ? USTXNode::map(std::move(entries)) : root;
}

USTXNode USTXBlockReader::parseNode(int64_t minIndent, int depth, qsizetype most)
{
    if (!m_line)
        return {};
    if (depth >= maxDepth) {
        while (m_line && m_line->indent >= minIndent)
            advance();
        return {};
    }
    if (m_line->indent < minIndent)
        return {};
    if (USTXLineSyntax::isItemLine(m_line->text))
        return parseSeq(m_line->indent, depth, most);
    return parseMap(m_line->indent, depth);
}

USTXNode USTXBlockReader::parseMap(int64_t indent, int depth)
{
    USTXNode::Map entries;
    while (m_line) {
        if (m_line->indent != indent || USTXLineSyntax::isItemLine(m_line->text))
            break;
        const std::optional<qsizetype> colon = USTXLineSyntax::keyColonIndex(m_line->text);
        if (!colon) {
            advance(); // a line without a key means nothing in a map
            continue;
        }
        const QString key =
            USTXValueText::unquote(USTXValueText::trimmedOfBlanks(m_line->text.left(*colon)));
        const QString rest = USTXValueText::trimmedOfBlanks(m_line->text.mid(*colon + 1));
        advance();
        const bool limited = depth == 0 && m_limit && key == m_limit->key;
        entries.insert(key, mapValue(rest, indent, depth, limited ? m_limit->most : -1));
    }
    return USTXNode::map(std::move(entries));
}

USTXNode USTXBlockReader::mapValue(const QString &rest, int64_t indent, int depth, qsizetype most)
{
    if (rest.isEmpty()) {
        if (!m_line)
            return {};
        if (m_line->indent > indent)
            return parseNode(m_line->indent, depth + 1, most);
        // A sequence written at the key's own indent belongs to the key.
        if (m_line->indent == indent && USTXLineSyntax::isItemLine(m_line->text))
            return parseSeq(indent, depth + 1, most);
        return {};
    }
    // The lines indented under the key go on its value: joined with line
    // feeds or spaces to a block text, with spaces to a plain or inline one.
    const bool blockScalar = isBlockScalarIndicator(rest);
    const QString joint =
        blockScalar && rest.front() == u'|' ? QStringLiteral("\n") : QStringLiteral(" ");
    QString value = blockScalar ? QString() : rest;
    bool first = blockScalar;
    // An inline list that may hold only so many items is counted while its
    // lines are joined, each time the text has doubled: the items a joined
    // beginning holds are the whole text's first items.
    const bool counted = most >= 0 && rest.startsWith(u'[');
    qsizetype countAt = 4096;
    while (m_line && m_line->indent > indent) {
        if (!first)
            value += joint;
        first = false;
        value += m_line->text;
        advance();
        if (counted && value.size() >= countAt) {
            countAt = 2 * value.size();
            bool overLimit = false;
            USTXValueText::valueNode(value, most, overLimit);
            if (overLimit) {
                stopOverLimit();
                return {};
            }
        }
    }
    if (blockScalar)
        return USTXNode::scalar(value);
    bool overLimit = false;
    USTXNode node = USTXValueText::valueNode(value, most, overLimit);
    if (overLimit)
        stopOverLimit();
    return node;
}

USTXNode USTXBlockReader::parseSeq(int64_t indent, int depth, qsizetype most)
{
    QList<USTXNode> items;
    while (m_line) {
        if (m_line->indent != indent || !USTXLineSyntax::isItemLine(m_line->text))
            break;
        if (items.size() == most) {
            stopOverLimit();
            break;
        }
        if (m_line->text == u"-") {
            advance();
            if (m_line && m_line->indent > indent)
                items.append(parseNode(m_line->indent, depth + 1));
            else
                items.append(USTXNode());
            continue;
        }
        const QString rest = m_line->text.mid(2);
        if (!USTXLineSyntax::isScalarItem(rest)) {
            // A map item: its first entry stands where the dash was, and its
            // other entries go on two columns past the dash.
            m_line->indent = indent + 2;
            m_line->text = rest;
            items.append(parseNode(indent + 2, depth + 1));
            continue;
        }
        QString text = USTXValueText::trimmedOfBlanks(rest);
        advance();
        while (m_line && m_line->indent > indent) {
            text += u' ' + m_line->text;
            advance();
        }
        items.append(USTXValueText::valueNode(text));
    }
    return USTXNode::seq(std::move(items));
}

} // namespace orvel
