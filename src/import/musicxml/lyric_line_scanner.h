#pragma once

#include "import/musicxml/score_event_handler.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace orvel {

// A first pass over the prepared text of a score the general reader reads,
// listing per <part> element in document order the lyric line keys that
// occur anywhere in it, so the main pass knows at every note which verses
// its part has. (The streaming reader learns the same in its survey.)
class LyricLineScanner : public ScoreEventHandler {
public:
    bool startElement(const ScoreTag &tag) override;

    // Part ordinal (the k-th <part> element, -1 before the first) -> keys.
    QHash<int64_t, QSet<QString>> keysByPartOrdinal;
    int64_t ordinal = -1;
};

} // namespace orvel
