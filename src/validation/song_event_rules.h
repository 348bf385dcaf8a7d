#pragma once
#include "validation/validation_context.h"

namespace orvel {

// The song-wide checks: tempo events and time signatures as stored, and the
// reconciliation of import-notice issues with the check's own findings.
class SongEventRules {
public:
    static void checkTempos(SongValidationContext &song);
    static void checkTimeSignatures(SongValidationContext &song);
    static void reconcileNotices(SongValidationContext &song);
};

} // namespace orvel
