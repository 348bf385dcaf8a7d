#pragma once
// Carries a fix out on the song. This is the one place where the effect of
// each action on the song is defined; the editing model wraps a call in an
// undo step and appends the returned rows to its conversion log. The
// note-relative actions that need the editor (velocity, sokuon, breath on
// the previous note, keep, track selection) change nothing here.
#include "model/conversion_log_entry.h"
#include "model/music_document.h"
#include "model/suggestion_action.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace orvel {

class DocumentApplier {
public:
    // Applies the action; `noteID` is the note of the issue that offered it
    // and `actionText` the text the rows record (the fix's label). Returns
    // one row per change, in the order made. Never fails: what cannot be
    // found is skipped, values the song cannot hold are clamped. An action
    // that exceedsTrackLimit() is refused whole: the song is left as it was
    // and no row is returned.
    static QList<ConversionLogEntry> apply(MusicDocument &document, const SuggestionAction &action,
                                           const std::optional<QUuid> &noteID, const QString &actionText);

    // Whether carrying the action out would give the song more tracks than
    // MusicDocument::kMaxTracks: each move of notes to a track of their own
    // adds one, unless a muted track of that name (one an earlier move made)
    // is there to take them. A fix like that is neither offered nor applied.
    static bool exceedsTrackLimit(const MusicDocument &document, const SuggestionAction &action);

    // (track index, note index) of the first note with the identifier.
    static std::optional<std::pair<qsizetype, qsizetype>> locateNote(const MusicDocument &document,
                                                                      const QUuid &id);
};

} // namespace orvel
