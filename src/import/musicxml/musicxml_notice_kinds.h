#pragma once

#include "model/import_notice_kind.h"

#include <QList>
#include <QString>

namespace orvel {

// The import-notice kinds that belong to the MusicXML importer (keys begin
// with "mx"). Each is built once on first use and never changed; texts are
// Japanese lookup keys. The general kinds it also raises are those of
// ImportNoticeKind.
struct MusicXMLNoticeKinds {
    MusicXMLNoticeKinds() = delete;

    static const ImportNoticeKind &syllablesSplit();
    static const ImportNoticeKind &graceNotPlaced();
    static const ImportNoticeKind &metricModulation();
    static const ImportNoticeKind &specialNoteheads();
    static const ImportNoticeKind &pronunciationMarks();
    static const ImportNoticeKind &codaNotFound(); // the message has no count
    static const ImportNoticeKind &tieAcrossGap();
    static const ImportNoticeKind &slurMelisma();
    static const ImportNoticeKind &unreadablePitch();
    static const ImportNoticeKind &tempoOutOfRange();
    static const ImportNoticeKind &unsungLyricLine();
    static const ImportNoticeKind &voiceWithoutLyrics();
    static const ImportNoticeKind &hummingLaughing();
    static const ImportNoticeKind &encodingGuessed(); // the message has no count

    // The kind for a lyric line (verse) that is not sung, one per line key:
    // "mxOtherVerse_" and the letters, marks and digits of the key.
    static ImportNoticeKind otherVerse(const QString &lineKey);

    // The thirteen fixed kinds above, in this order.
    static const QList<ImportNoticeKind> &all();
};

} // namespace orvel
