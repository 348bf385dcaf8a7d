/*
 * Turns XML text into a flat list of elements and answers queries on it by index arithmetic. The
 * builder takes start and end events from XmlEventReader and keeps a stack of open elements; an
 * element's range is complete once its end event arrives. Descendants are then a plain scan of
 * that range, and children a scan that hops from one range's end to the next.
 */
#include "import/ccs/ccs_element_tree.h"

#include "import/musicxml/xml_event_reader.h"

#include <QSet>

namespace orvel {

// Collects the reader's events into the flat element and attribute lists.
// Names repeat on every note, so each is kept once and shared.
class CCSElementTreeBuilder : public XmlEventHandler {
  public:
    bool startElement(const QString &name, const Attributes &attributes) override
    {
        CCSElementTree::Element element;
        element.name = localName(name);
        element.parent = m_open.isEmpty() ? -1 : m_open.back();
        // Taken before the attributes are appended, so that it is the index of the element's first
        // one.
        element.firstAttribute = tree.m_attributes.size();
        element.attributeCount = attributes.size();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            tree.m_attributes.append({localName(it.key()), it.value()});
        m_open.append(tree.m_elements.size());
        tree.m_elements.append(std::move(element));
        return true;
    }

    bool endElement(const QString &) override
    {
        if (m_open.isEmpty())
            return false;
        // The list now holds everything below the closing element, so its size is one past the
        // last descendant. For r(a(b), c) the indexes are 0, 1, 2, 3, and a closes with end 3.
        tree.m_elements[m_open.back()].end = tree.m_elements.size();
        m_open.removeLast();
        return true;
    }

    CCSElementTree tree;

  private:
    QString localName(const QString &qualifiedName)
    {
        const qsizetype colon = qualifiedName.lastIndexOf(u':');
        const QString local = colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
        auto known = m_names.constFind(local);
        if (known == m_names.cend())
            known = m_names.insert(local);
        return *known;
    }

    QList<CCSElementTree::Index> m_open;
    QSet<QString> m_names;
};

std::optional<CCSElementTree> CCSElementTree::read(const QByteArray &xml)
{
    CCSElementTreeBuilder builder;
    if (XmlEventReader::run(xml, builder) != XmlEventReader::Outcome::Finished)
        return std::nullopt;
    // Callers use root as an index without a check, so a tree without elements must not get out.
    if (builder.tree.m_elements.isEmpty())
        return std::nullopt;
    return std::move(builder.tree);
}

QList<CCSElementTree::Index> CCSElementTree::descendants(Index start, QStringView name) const
{
    QList<Index> found;
    const Index end = m_elements[start].end;
    for (Index i = start + 1; i < end; ++i) {
        if (m_elements[i].name == name)
            found.append(i);
    }
    return found;
}

QList<CCSElementTree::Index> CCSElementTree::children(Index start) const
{
    QList<Index> found;
    const Index end = m_elements[start].end;
    // Jumping to end skips the grandchildren: in r(a(b), c) the step from a leads to 3, which is
    // c.
    for (Index i = start + 1; i < end; i = m_elements[i].end)
        found.append(i);
    return found;
}

std::optional<QString> CCSElementTree::attributeText(Index index, QStringView name) const
{
    const Element &element = m_elements[index];
    for (qsizetype i = 0; i < element.attributeCount; ++i) {
        const Attribute &attribute = m_attributes[element.firstAttribute + i];
        if (attribute.first == name) {
            if (attribute.second.isEmpty())
                return std::nullopt;
            return attribute.second;
        }
    }
    return std::nullopt;
}

QList<CCSElementTree::Attribute> CCSElementTree::attributes(Index index) const
{
    const Element &element = m_elements[index];
    return m_attributes.mid(element.firstAttribute, element.attributeCount);
}

} // namespace orvel
