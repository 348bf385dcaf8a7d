#pragma once

#include "import/musicxml/xml_event_reader.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace orvel {

// A first pass over the score that lists, per <part> element in document
// order, the lyric line keys that occur anywhere in it, so the main pass
// knows at every note which verses its part has.
class LyricLineScanner : public XmlEventHandler {
public:
    bool startElement(const QString &name, const Attributes &attributes) override;

    // Part ordinal (the k-th <part> element, -1 before the first) -> keys.
    QHash<int64_t, QSet<QString>> keysByPartOrdinal;
    int64_t ordinal = -1;
};

} // namespace orvel
