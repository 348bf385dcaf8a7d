#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

namespace orvel {

// A small read-only XML element tree built by one streaming pass over the
// bytes: element names (the local name, prefix dropped), children in
// document order, parents, attributes and string values. Built through the
// project's safe XML reader: no DTD is fetched, no external entity is
// resolved, nesting deeper than the importers' limit is refused, and chosen
// elements can be counted while streaming so a file with too many of them
// is refused before the tree grows further.
struct XmlElementTree {
    using Index = qsizetype;

    struct Element {
        QString name;
        Index parent = -1;
        QList<Index> children;
        // The element's string value is text.mid(textBegin, textEnd - textBegin).
        qsizetype textBegin = 0;
        qsizetype textEnd = 0;
        QHash<QString, QString> attributes;
    };

    // Stops the pass once more than `maximum` elements named `name` started.
    struct ElementLimit {
        QString name;
        int64_t maximum = 0;
    };

    struct Failure {
        enum class Kind {
            invalidXML,      // not well-formed, too deep, or no root element
            tooManyElements, // an element limit was passed
        };
        Kind kind = Kind::invalidXML;
        QString element; // for tooManyElements, the name whose limit was passed
    };

    QList<Element> elements; // elements[0] is the root
    QString text;            // every character of the document, in order

    static constexpr Index root = 0;

    static std::variant<XmlElementTree, Failure> parse(const QByteArray &bytes,
                                                       const QList<ElementLimit> &limits = {});

    const Element &element(Index index) const { return elements[index]; }
    // All text inside the element, joined in document order.
    QString stringValue(Index index) const;
    std::optional<QString> attribute(Index index, const QString &name) const;
};

} // namespace orvel
