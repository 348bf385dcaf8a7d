#pragma once
#include "validation/validation_context.h"

#include <QSet>

#include <functional>

namespace orvel {

// The song-wide checks: tempo events and time signatures as stored, and the
// reconciliation of import-notice issues with the check's own findings.
class SongEventRules {
public:
    static void checkTempos(SongValidationContext &song);
    static void checkTimeSignatures(SongValidationContext &song);
    // The notice issues at the head of the song's list, against the tracks
    // whose own check found notes beyond the bar limit (asked only when a
    // notice is about the bar limit: finding them reads every issue).
    static void reconcileNotices(SongValidationContext &song, const std::function<QSet<int>()> &ownLimitTracks);
};

} // namespace orvel
