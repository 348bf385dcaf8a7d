#pragma once

#include "model/import_notice_kind.h"

#include <QList>

namespace orvel {

// The notice kinds of the tempo, metre and note checks shared by the readers
// of other editors' projects (Synthesizer V, Piapro Studio and, later, the
// VOCALOID readers). `sourceTempoClamped` and `sourcePitchClamped` belong to
// the same family but live in SharedImportNoticeKinds, because the song-file
// value report raises them too.
struct SourceNoticeKinds {
    SourceNoticeKinds() = delete;

    static const ImportNoticeKind &sourceTempoDuplicate();
    static const ImportNoticeKind &sourceMeterDuplicate();
    static const ImportNoticeKind &sourceMeterBeforeStart();
    // Notes a reader left out for a reason the source itself gives (muted,
    // disabled, no length, an unreadable group): one place per track, whose
    // count is the number of notes and whose text names the reasons.
    static const ImportNoticeKind &sourceNotesDropped();

    // Every kind above, in this order.
    static const QList<ImportNoticeKind> &all();
};

} // namespace orvel
