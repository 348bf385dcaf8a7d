#pragma once

#include "import/musicxml/score_event_handler.h"

#include <QByteArray>
#include <QString>

namespace orvel {

struct MusicXMLParserState;

// The main pass: what every element start, run of text and element end of a
// partwise score does to the reader's state (header, part list, parts,
// measures, attributes, backup and forward, the parts of a note, lyrics).
// Directions go to MusicXMLDirections, finished notes to NoteFinisher.
class MusicXMLElementHandler : public ScoreEventHandler {
public:
    explicit MusicXMLElementHandler(MusicXMLParserState &state) : m_state(state) {}

    bool startElement(const ScoreTag &tag) override;
    bool characters(QByteArrayView utf8, bool hasReferences, bool lasting) override;
    bool endElement(MusicXMLElement element) override;
    void fatalError(qint64 line) override;

private:
    using E = MusicXMLElement;

    void startPart(const ScoreTag &tag);
    void startMeasure(const ScoreTag &tag);
    void endMeasure();
    void startNoteChild(const ScoreTag &tag, E parent);
    void endNoteChild(E element, const QString &text, E parent);
    bool endDivisions(const QString &text);
    bool endDuration(const QString &text);
    void endAttributeChild(E element, const QString &text, E parent);
    bool endNote();

    // The text of the element that ends now, trimmed.
    const QString &elementText();
    void clearText();

    MusicXMLParserState &m_state;
    // Text since the last start or end: one run as it stands in the file,
    // or the runs joined (references resolved) once there are more.
    QByteArrayView m_run;
    QByteArray m_joined;
    bool m_joinedInUse = false;
    QString m_text;
};

} // namespace orvel
