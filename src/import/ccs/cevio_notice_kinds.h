#pragma once

#include "model/import_notice_kind.h"

#include <QList>

namespace orvel {

// The import-notice kinds of the CeVIO-family importers (.ccs, .ccst and
// .tssln): notes left out, pitches guessed, lyrics filled from phonemes,
// tuning not carried over, tempos repaired and VoiSona tracks that could not
// be read. Each is named by its key, built once on first use and never
// changed; none offers a fix. Texts are Japanese lookup keys.
struct CeVIONoticeKinds {
    CeVIONoticeKinds() = delete;

    static const ImportNoticeKind &tsslnTracksUnreadable();
    static const ImportNoticeKind &cevioNotesDropped();
    static const ImportNoticeKind &cevioPitchGuessed();
    static const ImportNoticeKind &cevioLyricFromPhoneme();
    static const ImportNoticeKind &cevioTuningCurves();
    static const ImportNoticeKind &cevioTempoFixed();

    // Every kind above, in this order.
    static const QList<ImportNoticeKind> &all();
};

} // namespace orvel
