#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace orvel {

// One value of an OpenUtau project as the project reader sees it: a text, a
// map, a sequence, or a collection written inline in braces or brackets
// (which keeps the text it was read from). Leaves carry no types: numbers,
// booleans and null are plain text, read on demand by the accessors below.
// An immutable value; copies share their children.
class USTXNode {
  public:
    enum class Kind { scalar, map, seq, flow };
    using Map = QHash<QString, USTXNode>;

    USTXNode() = default; // the empty text

    static USTXNode scalar(const QString &text);
    static USTXNode map(Map entries);
    static USTXNode seq(QList<USTXNode> items);
    // `collection` must be a map or a sequence.
    static USTXNode flow(const QString &sourceText, const USTXNode &collection);

    Kind kind() const { return m_kind; }
    // The scalar's text or the flow value's source text; empty otherwise.
    const QString &text() const { return m_text; }
    // A flow value as the map or sequence it holds; any other node unchanged.
    USTXNode unwrapped() const;

    // The items of a sequence; empty for anything else.
    QList<USTXNode> items() const;
    // The value under a key of a map; nothing for anything else.
    std::optional<USTXNode> child(const QString &key) const;
    // The entries of a map (empty for anything else), in no particular order.
    Map entries() const;

    // The text under a key: a scalar's text or a flow value's source text.
    std::optional<QString> stringForKey(const QString &key) const;
    // A whole decimal integer as written (any 64-bit value); else any number
    // the import number reader takes, rounded half away from zero and held
    // to the tick range in both directions.
    std::optional<int64_t> intForKey(const QString &key) const;
    std::optional<double> doubleForKey(const QString &key) const;

    // The small records of a project (pitch points, vibrato, expressions) as
    // key-to-text pairs, whether the file wrote them inline or as a block;
    // an inline record that did not read as a map is split by hand.
    QHash<QString, QString> stringMap() const;

    // Structural equality (maps compared as unordered sets of entries).
    friend bool operator==(const USTXNode &a, const USTXNode &b);

  private:
    struct Children; // the entries of a map or the items of a sequence

    Kind m_kind = Kind::scalar;
    Kind m_heldKind = Kind::scalar; // for a flow node: map or seq
    QString m_text;
    std::shared_ptr<const Children> m_children;
};

} // namespace orvel
