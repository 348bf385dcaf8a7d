#pragma once

#include "import/musicxml/musicxml_records.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace orvel {

// The fixes that put grace notes back which the import folded into their
// main note or left out. Each replays the grace placement on a working copy
// of every track concerned and describes the difference from the imported
// song as edits: nothing, or one sequence holding per track (ascending)
// setTiming, setLyrics and addNotes, each only when it has entries.
class GraceRestoreFixes {
  public:
    GraceRestoreFixes() = delete;

    // Graces before their main notes, in the order of the main notes' ticks
    // per track; restores whose main note is gone or that find no room are
    // skipped.
    static QList<SuggestionAction> graceRestoreFixes(const QList<GraceRestore> &restores,
                                                     const NoticeContext &context);

    // Graces without lyric after a note that still ends where they stood,
    // sung as "ー"; records whose note is in `excluding` are left alone.
    static QList<SuggestionAction> trailingGraceFixes(const QList<TrailingGraces> &records,
                                                      const NoticeContext &context,
                                                      const QSet<QUuid> &excluding);
};

} // namespace orvel
