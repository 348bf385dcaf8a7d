#include "import/musicxml/xml_event_reader.h"

#include "base/read_watch.h"
#include "model/ticks.h"

#include <QXmlStreamReader>

namespace orvel {

namespace {

XmlEventHandler::Attributes attributeMap(const QXmlStreamAttributes &attributes)
{
    XmlEventHandler::Attributes map;
    map.reserve(attributes.size());
    for (const QXmlStreamAttribute &attribute : attributes)
        map.insert(attribute.qualifiedName().toString(), attribute.value().toString());
    return map;
}

} // namespace

XmlEventReader::Outcome XmlEventReader::run(const QByteArray &xml, XmlEventHandler &handler)
{
    if (xmlElementDepth(xml) > xmlDepthLimit) {
        handler.fatalError(1);
        return Outcome::Broken;
    }
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        ReadWatch::checkpoint(reader.characterOffset(), xml.size());
        const QXmlStreamReader::TokenType token = reader.readNext();
        bool goOn = true;
        switch (token) {
        case QXmlStreamReader::DTD:
            // Qt bounds each entity's expansion but not how often it is
            // referenced, and hands the whole expanded text over as one
            // token: a few kilobytes of declarations and references become
            // hundreds of megabytes. No score, project or MusicXML export
            // declares entities of its own, so a document that does is
            // refused before any of them is expanded.
            if (!reader.entityDeclarations().isEmpty()) {
                handler.fatalError(reader.lineNumber());
                return Outcome::Broken;
            }
            break;
        case QXmlStreamReader::StartElement:
            goOn = handler.startElement(reader.qualifiedName().toString(),
                                        attributeMap(reader.attributes()));
            break;
        case QXmlStreamReader::EndElement:
            goOn = handler.endElement(reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            goOn = handler.characters(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the document does not define (one of a public DTD
            // that is never fetched): its text is unknown, so it contributes
            // nothing rather than stopping the import.
            break;
        default:
            break;
        }
        if (!goOn)
            return Outcome::Stopped;
    }
    if (reader.hasError()) {
        handler.fatalError(reader.lineNumber());
        return Outcome::Broken;
    }
    return Outcome::Finished;
}

} // namespace orvel
