/*
 * Turns a node tree into one line of text, so that a test can compare a whole tree with one
 * string, and builds such trees from project text. Collections are dumped by recursion.
 */
#include "import/ustx/ustx_node_dump.h"

#include "import/ustx/ustx_block_reader.h"

#include <QStringList>
#include <algorithm>

namespace orvel::testing {

namespace {

QString escaped(QString text)
{
    // Backslashes must go first. The later steps insert backslashes of their own, which this one
    // would otherwise double.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}

QString quoted(const QString &text)
{
    return u'"' + escaped(text).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

} // namespace

QString dumpNode(const USTXNode &node)
{
    switch (node.kind()) {
    case USTXNode::Kind::scalar:
        return quoted(node.text());
    case USTXNode::Kind::flow:
        return u'~' + dumpNode(node.unwrapped());
    case USTXNode::Kind::seq: {
        QStringList items;
        for (const USTXNode &item : node.items())
            items.append(dumpNode(item));
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    case USTXNode::Kind::map: {
        const USTXNode::Map entries = node.entries();
        QStringList keys = entries.keys();
        // Sorted keys make the line independent of the order in which the map hands them out, so
        // equal maps give equal lines.
        std::sort(keys.begin(), keys.end());
        QStringList pairs;
        for (const QString &key : keys)
            pairs.append(escaped(key) + QStringLiteral(": ") + dumpNode(entries.value(key)));
        return u'{' + pairs.join(QStringLiteral(", ")) + u'}';
    }
    }
    return {};
}

USTXNode readUSTXText(const QString &text)
{
    USTXBlockReader reader(text);
    return reader.parseDocument();
}

} // namespace orvel::testing
