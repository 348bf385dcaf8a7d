#pragma once

#include "model/import_notice_kind.h"

#include <QList>

namespace orvel {

// The import-notice kinds of the Synthesizer V reader.
struct SVPNoticeKinds {
    SVPNoticeKinds() = delete;

    static const ImportNoticeKind &svpForeignVoiceGroup();
    static const ImportNoticeKind &svpBreathNote();
    static const ImportNoticeKind &svpBreathSilenceRest();
    static const ImportNoticeKind &svpNotesBeforeZero();
    static const ImportNoticeKind &svpNotesOnlyBeforeZero();

    // Every kind above, in this order.
    static const QList<ImportNoticeKind> &all();
};

} // namespace orvel
