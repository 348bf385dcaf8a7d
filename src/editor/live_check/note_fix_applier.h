#pragma once
// A chosen fix carried out on the song on behalf of the note its issue is
// about. Six note-relative kinds are done here, with the editor's own log
// texts; every other kind goes to the document applier, after which every
// track is put back in tick order. Keeping the song and selecting a track
// are the editing model's own business and never reach this.
#include "model/conversion_log_entry.h"
#include "model/music_document.h"
#include "model/validation_issue.h"

#include <QList>
#include <QUuid>

namespace orvel {

class NoteFixApplier {
  public:
    struct Outcome {
        // One per change, in the order made; empty when nothing changed.
        QList<ConversionLogEntry> rows;
        // False only when the fix was found not to apply (a sokuon that is
        // already there): the song then counts as untouched.
        bool marksDirty = true;
    };

    static Outcome applyForNote(MusicDocument &song, const QUuid &noteID,
                                const ValidationIssue::Suggestion &fix);

    // For an issue about no note: the applier alone, so the note-relative
    // kinds change nothing.
    static QList<ConversionLogEntry> applyWithoutNote(MusicDocument &song,
                                                      const ValidationIssue::Suggestion &fix);

    // Every track's notes stably sorted by tick; tracks already in order are
    // not touched.
    static void sortEveryTrack(MusicDocument &song);
};

} // namespace orvel
