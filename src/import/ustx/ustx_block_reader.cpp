#include "import/ustx/ustx_block_reader.h"

#include "import/ustx/ustx_line_syntax.h"
#include "import/ustx/ustx_value_text.h"

namespace orvel {

namespace {

struct RawLine {
    int64_t indent = 0;
    QString content;
};

// Tabs anywhere become two spaces; the indentation is the leading spaces;
// carriage returns left at either end (a lone CR does not end a line) go.
RawLine prepared(QString line)
{
    line.replace(u'\t', QStringLiteral("  "));
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == u' ')
        ++indent;
    qsizetype begin = indent;
    qsizetype end = line.size();
    while (begin < end && line[begin] == u'\r')
        ++begin;
    while (end > begin && line[end - 1] == u'\r')
        --end;
    return {indent, line.mid(begin, end - begin)};
}

bool isDroppedLine(const QString &content)
{
    return content.isEmpty() || content.startsWith(u'#') || content == u"---" || content == u"...";
}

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

USTXBlockReader::USTXBlockReader(const QString &text)
{
    prepareLines(text);
}

void USTXBlockReader::prepareLines(const QString &text)
{
    const QStringList raw =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    const qsizetype count = raw.size();
    qsizetype i = 0;
    while (i < count) {
        const RawLine line = prepared(raw[i]);
        const int64_t number = i + 1;
        ++i;
        if (isDroppedLine(line.content))
            continue;
        std::optional<USTXLineSyntax::OpenQuote> open =
            USTXLineSyntax::OpenQuote::find(line.content);
        if (!open) {
            m_lines.append({line.indent, line.content, number});
            continue;
        }
        // A quoted value that goes on over the next lines: they are joined to
        // it (one space between lines, a line feed per blank line) until its
        // quote closes, or until a line that cannot belong to it.
        QString value = line.content;
        bool closed = false;
        qsizetype next = i; // the first raw line not consumed
        while (true) {
            qsizetype j = next;
            qsizetype blanks = 0;
            RawLine following;
            QString trimmed;
            for (; j < count; ++j) {
                following = prepared(raw[j]);
                trimmed = USTXValueText::trimmedOfBlanks(following.content);
                if (!trimmed.isEmpty())
                    break;
                ++blanks;
            }
            if (j >= count)
                break;
            if (following.indent < line.indent ||
                (following.indent == line.indent &&
                 (USTXLineSyntax::isItemLine(trimmed) || USTXLineSyntax::isMapEntryLine(trimmed))))
                break;
            value += blanks == 0 ? QStringLiteral(" ") : QString(blanks, u'\n');
            value += trimmed;
            next = j + 1;
            if (!open->rescan(value)) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            // Closed where it stops, so it reads as if the quote were there.
            while (value.endsWith(u' '))
                value.chop(1);
            value += open->quote();
            m_unclosedQuoteLines.append(number);
        }
        m_lines.append({line.indent, value, number});
        i = next;
    }
}

USTXNode USTXBlockReader::parseDocument()
{
    if (m_lines.isEmpty())
        return USTXNode::map({});
    const int64_t rootIndent = m_lines.first().indent;
    const USTXNode root = parseNode(rootIndent, 0);
    const bool rootIsMap = root.kind() == USTXNode::Kind::map;
    USTXNode::Map entries = root.entries();
    while (m_position < m_lines.size()) {
        const USTXLine &line = m_lines[m_position];
        if (rootIsMap && line.indent == rootIndent && !USTXLineSyntax::isItemLine(line.text)) {
            // A later block of top-level keys, after lines that were skipped:
            // it adds keys, but the first value of a key stands.
            const USTXNode::Map more = parseMap(rootIndent, 0).entries();
            for (auto it = more.cbegin(); it != more.cend(); ++it) {
                if (!entries.contains(it.key()))
                    entries.insert(it.key(), it.value());
            }
        } else {
            m_unreadLines.append(line.number);
            ++m_position;
        }
    }
    return rootIsMap ? USTXNode::map(std::move(entries)) : root;
}

USTXNode USTXBlockReader::parseNode(int64_t minIndent, int depth)
{
    if (m_position >= m_lines.size())
        return {};
    if (depth >= maxDepth) {
        while (m_position < m_lines.size() && m_lines[m_position].indent >= minIndent)
            ++m_position;
        return {};
    }
    const USTXLine &line = m_lines[m_position];
    if (line.indent < minIndent)
        return {};
    if (USTXLineSyntax::isItemLine(line.text))
        return parseSeq(line.indent, depth);
    return parseMap(line.indent, depth);
}

USTXNode USTXBlockReader::parseMap(int64_t indent, int depth)
{
    USTXNode::Map entries;
    while (m_position < m_lines.size()) {
        const USTXLine &line = m_lines[m_position];
        if (line.indent != indent || USTXLineSyntax::isItemLine(line.text))
            break;
        const std::optional<qsizetype> colon = USTXLineSyntax::keyColonIndex(line.text);
        if (!colon) {
            ++m_position; // a line without a key means nothing in a map
            continue;
        }
        const QString key =
            USTXValueText::unquote(USTXValueText::trimmedOfBlanks(line.text.left(*colon)));
        const QString rest = USTXValueText::trimmedOfBlanks(line.text.mid(*colon + 1));
        ++m_position;
        entries.insert(key, mapValue(rest, indent, depth));
    }
    return USTXNode::map(std::move(entries));
}

USTXNode USTXBlockReader::mapValue(const QString &rest, int64_t indent, int depth)
{
    if (rest.isEmpty()) {
        if (m_position >= m_lines.size())
            return {};
        const USTXLine &next = m_lines[m_position];
        if (next.indent > indent)
            return parseNode(next.indent, depth + 1);
        // A sequence written at the key's own indent belongs to the key.
        if (next.indent == indent && USTXLineSyntax::isItemLine(next.text))
            return parseSeq(indent, depth + 1);
        return {};
    }
    QStringList continuation;
    while (m_position < m_lines.size() && m_lines[m_position].indent > indent)
        continuation.append(m_lines[m_position++].text);
    if (isBlockScalarIndicator(rest))
        return USTXNode::scalar(
            continuation.join(rest.front() == u'|' ? QStringLiteral("\n") : QStringLiteral(" ")));
    continuation.prepend(rest);
    return USTXValueText::valueNode(continuation.join(u' '));
}

USTXNode USTXBlockReader::parseSeq(int64_t indent, int depth)
{
    QList<USTXNode> items;
    while (m_position < m_lines.size()) {
        USTXLine &line = m_lines[m_position];
        if (line.indent != indent || !USTXLineSyntax::isItemLine(line.text))
            break;
        if (line.text == u"-") {
            ++m_position;
            if (m_position < m_lines.size() && m_lines[m_position].indent > indent)
                items.append(parseNode(m_lines[m_position].indent, depth + 1));
            else
                items.append(USTXNode());
            continue;
        }
        const QString rest = line.text.mid(2);
        if (!USTXLineSyntax::isScalarItem(rest)) {
            // A map item: its first entry stands where the dash was, and its
            // other entries go on two columns past the dash.
            line.indent = indent + 2;
            line.text = rest;
            items.append(parseNode(indent + 2, depth + 1));
            continue;
        }
        QString text = USTXValueText::trimmedOfBlanks(rest);
        ++m_position;
        while (m_position < m_lines.size() && m_lines[m_position].indent > indent)
            text += u' ' + m_lines[m_position++].text;
        items.append(USTXValueText::valueNode(text));
    }
    return USTXNode::seq(std::move(items));
}

} // namespace orvel
