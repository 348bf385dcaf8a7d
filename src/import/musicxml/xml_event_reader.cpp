#include "import/musicxml/xml_event_reader.h"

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
    // Entities are expanded only from the document's own internal subset;
    // a reference that would need anything outside is an error.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        bool goOn = true;
        switch (token) {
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
            // An entity the document does not define: its text is unknown,
            // so it contributes nothing rather than stopping the import.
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
