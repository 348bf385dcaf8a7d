#pragma once

#include "import/musicxml/xml_event_reader.h"

namespace orvel {

struct MusicXMLParserState;

// The main pass: what every element start, run of text and element end of a
// partwise score does to the reader's state (header, part list, parts,
// measures, attributes, backup and forward, the parts of a note, lyrics).
// Directions go to MusicXMLDirections, finished notes to NoteFinisher.
class MusicXMLElementHandler : public XmlEventHandler {
public:
    explicit MusicXMLElementHandler(MusicXMLParserState &state) : m_state(state) {}

    bool startElement(const QString &name, const Attributes &attributes) override;
    bool characters(const QString &text) override;
    bool endElement(const QString &name) override;
    void fatalError(qint64 line) override;

private:
    void startPart(const Attributes &attributes);
    void startMeasure(const Attributes &attributes);
    void endMeasure();
    void startNoteChild(const QString &name, const Attributes &attributes,
                        const QString &parent);
    void endNoteChild(const QString &name, const QString &text, const QString &parent);
    bool endDivisions(const QString &text);
    bool endDuration(const QString &text);
    void endAttributeChild(const QString &name, const QString &text, const QString &parent);
    bool endNote();

    MusicXMLParserState &m_state;
};

} // namespace orvel
