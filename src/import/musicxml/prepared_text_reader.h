#pragma once

#include "import/musicxml/score_event_handler.h"
#include "import/musicxml/xml_event_reader.h"

#include <QByteArray>
#include <QString>

namespace orvel {

// The general way through a score the streaming reader leaves alone:
// QXmlStreamReader over the prepared text (regrouped, cut and played out as
// text), whose measures carry the text-level unfolder's marks under the
// attribute names it chose.
class PreparedTextReader {
  public:
    PreparedTextReader() = delete;

    static XmlEventReader::Outcome run(const QByteArray &prepared, ScoreEventHandler &handler,
                                       const QString &origAttribute, const QString &passAttribute);
};

} // namespace orvel
