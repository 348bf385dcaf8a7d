#include "import/musicxml/xml_element_scanner.h"

namespace orvel {

qsizetype ForwardSearch::from(qsizetype position)
{
    if (m_noneLeft)
        return -1;
    if (m_found >= position)
        return m_found;
    m_found = m_text.indexOf(m_what, position);
    m_noneLeft = m_found < 0;
    return m_found;
}

XmlElementScanner::XmlElementScanner(QStringView text, QStringView name, QStringView after,
                                     bool selfClosing)
    : m_text(text), m_open(QStringLiteral("<") + name.toString()),
      m_close(QStringLiteral("</") + name.toString() + u'>'), m_after(after.toString()),
      m_selfClosing(selfClosing)
{
}

QList<XmlElementScanner::Element> XmlElementScanner::all(qsizetype from, qsizetype to)
{
    QList<Element> elements;
    const QStringView text = to < 0 ? m_text : m_text.first(to);
    ForwardSearch tagEnds(text, u">");
    ForwardSearch closings(text, m_close);
    qsizetype at = from;
    while (true) {
        at = text.indexOf(m_open, at);
        if (at < 0)
            break;
        const qsizetype afterName = at + m_open.size();
        if (afterName >= text.size())
            break;
        const QChar next = text[afterName];
        if (!(next.isSpace() || m_after.contains(next))) {
            at = afterName;
            continue;
        }
        const qsizetype tagEnd = tagEnds.from(afterName);
        if (tagEnd < 0)
            break;
        if (m_selfClosing && tagEnd - 1 >= afterName && text[tagEnd - 1] == u'/') {
            elements.append({at, tagEnd + 1, tagEnd - 1, -1, -1});
            at = tagEnd + 1;
            continue;
        }
        const qsizetype close = closings.from(tagEnd + 1);
        if (close < 0) {
            at = afterName;
            continue;
        }
        elements.append({at, close + m_close.size(), tagEnd, tagEnd + 1, close});
        at = close + m_close.size();
    }
    return elements;
}

} // namespace orvel
