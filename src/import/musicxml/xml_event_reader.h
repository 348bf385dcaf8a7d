#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace orvel {

// What an event-driven pass over XML text is told, in document order. A
// handler stops the pass by returning false from any callback.
class XmlEventHandler {
public:
    using Attributes = QHash<QString, QString>;

    virtual ~XmlEventHandler() = default;
    virtual bool startElement(const QString &name, const Attributes &attributes) = 0;
    virtual bool characters(const QString &) { return true; }
    virtual bool endElement(const QString &) { return true; }
    // A fatal error of the XML text itself, with the line the reader stopped at.
    virtual void fatalError(qint64 /*line*/) {}
};

// Runs the XML text through QXmlStreamReader and feeds the handler. External
// entities are never resolved and DTDs are never fetched; a document that
// declares entities in its internal subset, or nests deeper than the
// importers' depth limit, is refused as broken before any expansion.
class XmlEventReader {
public:
    enum class Outcome { Finished, Stopped, Broken };

    XmlEventReader() = delete;

    static Outcome run(const QByteArray &xml, XmlEventHandler &handler);
};

} // namespace orvel
