#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace orvel {

// Finds the elements <name ...>...</name> of a raw XML text in order, as the
// pattern <name(?=[\s…])[^>]*?(?:/>|>[\s\S]*?</name>) would, but in one pass:
// a start tag whose element never closes is skipped without searching the
// rest of the text again for every such tag, so no text can make it slow.
// Used by the text steps that work before any XML parsing.
class XmlElementScanner {
  public:
    struct Element {
        qsizetype start = 0;         // the "<"
        qsizetype end = 0;           // one past the end tag (or "/>")
        qsizetype attributesEnd = 0; // one past the start tag's attribute text
        qsizetype contentStart = -1; // -1 for a self-closing element
        qsizetype contentEnd = -1;

        QStringView in(QStringView text) const { return text.sliced(start, end - start); }
        bool selfClosing() const { return contentStart < 0; }
    };

    // `after`: the characters besides white space that may follow the name
    // ("<part-list" is not a part); `selfClosing`: whether "<name .../>"
    // counts as an element.
    XmlElementScanner(QStringView text, QStringView name, QStringView after, bool selfClosing);

    // The elements in [from, to) (to < 0: the end of the text).
    QList<Element> all(qsizetype from = 0, qsizetype to = -1);

  private:
    QStringView m_text;
    QString m_open;
    QString m_close;
    QString m_after;
    bool m_selfClosing;
};

// The first occurrence at or after a position, for searches that only move
// forward: an occurrence found, or the absence of any, is remembered.
class ForwardSearch {
  public:
    ForwardSearch(QStringView text, QStringView what) : m_text(text), m_what(what) {}
    qsizetype from(qsizetype position);

  private:
    QStringView m_text;
    QStringView m_what;
    qsizetype m_found = -1;
    bool m_noneLeft = false;
};

} // namespace orvel
