#pragma once

#include "model/import_notice_kind.h"

#include <QList>

namespace orvel {

// The import-notice kinds of the Piapro Studio reader.
struct PPSFNoticeKinds {
    PPSFNoticeKinds() = delete;

    static const ImportNoticeKind &ppsfMutedNotes();
    static const ImportNoticeKind &ppsfTrackFlags();
    static const ImportNoticeKind &ppsfTempoCurve();

    // Every kind above, in this order.
    static const QList<ImportNoticeKind> &all();
};

} // namespace orvel
