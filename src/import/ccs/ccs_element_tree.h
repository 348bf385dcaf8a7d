#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

namespace orvel {

// A CeVIO project's XML as a small tree of elements: local names, attribute
// texts and children in document order. Elements are held flat in document
// order, so the elements below one are the run that follows it; attributes
// are held in one list for the whole tree, so a project of many notes costs
// few allocations per note.
class CCSElementTree {
  public:
    using Index = qsizetype;
    using Attribute = std::pair<QString, QString>; // local name, text

    struct Element {
        QString name;      // local name (any prefix removed)
        Index parent = -1; // -1 for the root
        Index end = 0;     // one past the last element below it
        qsizetype firstAttribute = 0;
        qsizetype attributeCount = 0;
    };

    // Nothing when the text nests deeper than the XML depth limit, is not
    // well-formed XML, or has no root element. External entities are never
    // resolved and DTDs never fetched.
    static std::optional<CCSElementTree> read(const QByteArray &xml);

    static constexpr Index root = 0;

    const Element &at(Index index) const { return m_elements[index]; }
    qsizetype size() const { return m_elements.size(); }

    // The elements below `start` with this name, in document order.
    QList<Index> descendants(Index start, QStringView name) const;
    // The elements directly below `start`, in document order.
    QList<Index> children(Index start) const;
    // The attribute's text, or nothing when the element has no such
    // attribute or its text is empty (Tempo="" counts as no tempo).
    std::optional<QString> attributeText(Index index, QStringView name) const;
    // All attributes of the element.
    QList<Attribute> attributes(Index index) const;

  private:
    friend class CCSElementTreeBuilder;
    QList<Element> m_elements;
    QList<Attribute> m_attributes;
};

} // namespace orvel
