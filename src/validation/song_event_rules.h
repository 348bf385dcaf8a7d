#pragma once
#include "validation/validation_context.h"

#include <QSet>

namespace orvel {

// The song-wide checks: tempo events and time signatures as stored, and the
// reconciliation of import-notice issues with the check's own findings.
class SongEventRules {
public:
    static void checkTempos(SongValidationContext &song);
    static void checkTimeSignatures(SongValidationContext &song);
    // The notice issues at the head of the song's list, against the tracks
    // whose own check found notes beyond the bar limit.
    static void reconcileNotices(SongValidationContext &song, const QSet<int> &ownLimitTracks);
};

} // namespace orvel
