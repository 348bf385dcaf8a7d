/*
 * Turns XML bytes into a flat list of elements and one shared text buffer. The event reader drives
 * a handler that keeps a stack of open elements: a start links a new element to the top of the
 * stack, character data is added to the buffer, and an end closes the innermost element. Elements
 * refer to each other by list index and to their text by offsets, so copying or moving a tree
 * breaks no links.
 */
#include "import/vsqx/xml_element_tree.h"

#include "import/musicxml/xml_event_reader.h"

namespace orvel {

namespace {

QString localName(const QString &qualifiedName)
{
    const qsizetype colon = qualifiedName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

QString localAttributeNames(const QString &name)
{
    // "xmlns:..." declarations keep their full name so they never shadow a
    // real attribute with the same local part.
    return name.startsWith(QLatin1String("xmlns")) ? name : localName(name);
}

class TreeBuilder : public XmlEventHandler {
  public:
    TreeBuilder(XmlElementTree &tree, const QList<XmlElementTree::ElementLimit> &limits)
        : m_tree(tree), m_limits(limits), m_counted(limits.size(), 0)
    {
    }

    bool startElement(const QString &name, const Attributes &attributes) override
    {
        if (m_open.isEmpty() && !m_tree.elements.isEmpty())
            return false; // a second root cannot happen in well-formed XML
        XmlElementTree::Element element;
        element.name = localName(name);
        // The count includes the element now starting: with a maximum of 2, the third start is
        // refused before it enters the tree.
        for (qsizetype i = 0; i < m_limits.size(); ++i) {
            if (element.name == m_limits[i].name && ++m_counted[i] > m_limits[i].maximum) {
                m_tooMany = m_limits[i].name;
                return false;
            }
        }
        element.parent = m_open.isEmpty() ? -1 : m_open.last();
        element.textBegin = m_tree.text.size();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            element.attributes.insert(localAttributeNames(it.key()), it.value());
        // Taken before the append, so it is the position the new element is about to fill. The
        // parent is reached by index because an append may move the list's storage.
        const XmlElementTree::Index index = m_tree.elements.size();
        if (element.parent >= 0)
            m_tree.elements[element.parent].children.append(index);
        m_tree.elements.append(std::move(element));
        m_open.append(index);
        return true;
    }

    bool characters(const QString &text) override
    {
        if (!m_open.isEmpty())
            m_tree.text += text;
        return true;
    }

    bool endElement(const QString &) override
    {
        if (m_open.isEmpty())
            return false;
        // Text of nested elements falls between an outer element's offsets. If a holds "x" and
        // then b with "y", b spans 1 to 2 and a spans 0 to 2, so a's string value is "xy".
        m_tree.elements[m_open.takeLast()].textEnd = m_tree.text.size();
        return true;
    }

    // The element whose limit was passed, if one was.
    const std::optional<QString> &tooMany() const { return m_tooMany; }

  private:
    XmlElementTree &m_tree;
    QList<XmlElementTree::ElementLimit> m_limits;
    QList<XmlElementTree::Index> m_open;
    QList<int64_t> m_counted; // per limit
    std::optional<QString> m_tooMany;
};

} // namespace

std::variant<XmlElementTree, XmlElementTree::Failure>
XmlElementTree::parse(const QByteArray &bytes, const QList<ElementLimit> &limits)
{
    XmlElementTree tree;
    TreeBuilder builder(tree, limits);
    const XmlEventReader::Outcome outcome = XmlEventReader::run(bytes, builder);
    // Tested ahead of the outcome, since a pass stopped by a limit would otherwise be reported as
    // invalid XML.
    if (builder.tooMany())
        return Failure{Failure::Kind::tooManyElements, *builder.tooMany()};
    if (outcome != XmlEventReader::Outcome::Finished || tree.elements.isEmpty())
        return Failure{};
    return tree;
}

QString XmlElementTree::stringValue(Index index) const
{
    const Element &e = elements[index];
    return text.mid(e.textBegin, e.textEnd - e.textBegin);
}

std::optional<QString> XmlElementTree::attribute(Index index, const QString &name) const
{
    const auto found = elements[index].attributes.constFind(name);
    if (found == elements[index].attributes.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace orvel
