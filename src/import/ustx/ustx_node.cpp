/*
 * Holds a parsed value as a small handle: a kind, a text and a shared pointer to constant
 * children. The factories build nodes, and flow wraps a finished map or sequence, remembering its
 * kind in m_heldKind next to the source text. The accessors look through a flow node to the held
 * kind, and the number readers go through child and stringForKey before parsing the text.
 */
#include "import/ustx/ustx_node.h"

#include "import/import_text.h"
#include "import/strict_numbers.h"
#include "import/ustx/ustx_value_text.h"
#include "model/ticks.h"

#include <cmath>

namespace orvel {

// A map fills only entries and a sequence only items; a scalar has no such object at all.
struct USTXNode::Children {
    Map entries;
    QList<USTXNode> items;
};

USTXNode USTXNode::scalar(const QString &text)
{
    USTXNode node;
    node.m_text = text;
    return node;
}

USTXNode USTXNode::map(Map entries)
{
    USTXNode node;
    node.m_kind = Kind::map;
    node.m_children = std::make_shared<const Children>(Children{std::move(entries), {}});
    return node;
}

USTXNode USTXNode::seq(QList<USTXNode> items)
{
    USTXNode node;
    node.m_kind = Kind::seq;
    node.m_children = std::make_shared<const Children>(Children{{}, std::move(items)});
    return node;
}

USTXNode USTXNode::flow(const QString &sourceText, const USTXNode &collection)
{
    // Copying the collection shares its children, so wrapping makes no deep copy.
    USTXNode node = collection;
    node.m_kind = Kind::flow;
    node.m_heldKind = collection.m_kind;
    node.m_text = sourceText;
    return node;
}

USTXNode USTXNode::unwrapped() const
{
    if (m_kind != Kind::flow)
        return *this;
    USTXNode node = *this;
    node.m_kind = m_heldKind;
    node.m_text.clear();
    return node;
}

QList<USTXNode> USTXNode::items() const
{
    const Kind kind = m_kind == Kind::flow ? m_heldKind : m_kind;
    return kind == Kind::seq && m_children ? m_children->items : QList<USTXNode>{};
}

USTXNode::Map USTXNode::entries() const
{
    const Kind kind = m_kind == Kind::flow ? m_heldKind : m_kind;
    return kind == Kind::map && m_children ? m_children->entries : Map{};
}

std::optional<USTXNode> USTXNode::child(const QString &key) const
{
    const Kind kind = m_kind == Kind::flow ? m_heldKind : m_kind;
    if (kind != Kind::map || !m_children)
        return std::nullopt;
    const auto found = m_children->entries.constFind(key);
    if (found == m_children->entries.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> USTXNode::stringForKey(const QString &key) const
{
    const std::optional<USTXNode> value = child(key);
    // Only block collections are refused here. A flow value gives its source text, which the
    // number readers below then try to parse.
    if (!value || value->kind() == Kind::map || value->kind() == Kind::seq)
        return std::nullopt;
    return value->text();
}

std::optional<int64_t> USTXNode::intForKey(const QString &key) const
{
    const std::optional<QString> text = stringForKey(key);
    if (!text)
        return std::nullopt;
    // Whole integers return unclamped, so callers must guard their sums against overflow. Text
    // such as 480.5 goes on to the double path and becomes 481.
    if (const std::optional<int64_t> whole = parseDecimalInt64(*text))
        return whole;
    const std::optional<double> number = parseImportedNumber(*text);
    if (!number)
        return std::nullopt;
    return clampToInt(std::round(*number), -tickCeiling, tickCeiling);
}

std::optional<double> USTXNode::doubleForKey(const QString &key) const
{
    return parseImportedNumber(stringForKey(key));
}

QHash<QString, QString> USTXNode::stringMap() const
{
    QHash<QString, QString> out;
    const Kind kind = m_kind == Kind::flow ? m_heldKind : m_kind;
    if (kind == Kind::map) {
        if (!m_children)
            return out;
        for (auto it = m_children->entries.cbegin(); it != m_children->entries.cend(); ++it) {
            // Block maps and sequences nested in the record have no text and are left out.
            if (it->kind() == Kind::scalar || it->kind() == Kind::flow)
                out.insert(it.key(), it->text());
        }
        return out;
    }
    if (kind != Kind::scalar)
        return out;
    // A record that stayed text because its inline form did not read, such
    // as "{x: [1, y: 2}": the pairs between the braces, split naively.
    const QString t = trimmedOfSpaces(m_text);
    if (t.size() < 2 || !t.startsWith(u'{') || !t.endsWith(u'}'))
        return out;
    // For {x: [1, y: 2} the pieces give x the text [1 and y the text 2. A piece without a colon is
    // skipped, and a repeated key keeps its last value.
    const QStringList pieces = t.mid(1, t.size() - 2).split(u',', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const qsizetype colon = piece.indexOf(u':');
        if (colon < 0)
            continue;
        out.insert(USTXValueText::unquote(trimmedOfSpaces(piece.left(colon))),
                   USTXValueText::unquote(trimmedOfSpaces(piece.mid(colon + 1))));
    }
    return out;
}

bool operator==(const USTXNode &a, const USTXNode &b)
{
    if (a.m_kind != b.m_kind || a.m_text != b.m_text)
        return false;
    if (a.m_kind == USTXNode::Kind::scalar)
        return true;
    // Tells an empty map from an empty sequence, whose entries and items would compare equal. The
    // text comparison above also makes inline values differ when only their spacing does.
    if (a.m_kind == USTXNode::Kind::flow && a.m_heldKind != b.m_heldKind)
        return false;
    return a.entries() == b.entries() && a.items() == b.items();
}

} // namespace orvel
