#pragma once

#include "model/import_notice_kind.h"

#include <QList>

namespace orvel {

// The import-notice kinds only VOCALOID projects (.vsqx and .vpr) raise:
// notes dropped, moved or kept against the source's rules, phonemes that
// spell no kana, breath notes turned into breath marks, and tempo and song
// settings replaced. Each is named by its key, built once on first use.
struct VocaloidNoticeKinds {
    VocaloidNoticeKinds() = delete;

    static const ImportNoticeKind &vocaloidNotesDropped();
    static const ImportNoticeKind &vocaloidNoteValueReplaced();
    static const ImportNoticeKind &vocaloidNotesBeforeStart();
    static const ImportNoticeKind &vocaloidNotesFarBefore();
    static const ImportNoticeKind &vocaloidOutsidePart();
    static const ImportNoticeKind &vocaloidPhonemeUnmappable();
    static const ImportNoticeKind &vocaloidBreath();
    static const ImportNoticeKind &vocaloidBreathNoPrev();
    static const ImportNoticeKind &vocaloidTempoReplaced();
    static const ImportNoticeKind &vocaloidHeaderReplaced();
    static const ImportNoticeKind &vocaloidGlobalTempo();

    // Every kind above, in this order.
    static const QList<ImportNoticeKind> &all();
};

} // namespace orvel
