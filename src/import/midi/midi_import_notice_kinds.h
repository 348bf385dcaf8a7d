#pragma once

#include "model/import_notice_kind.h"

#include <QList>

namespace orvel {

// The import-notice kinds of the MIDI reader. Each is named by its key,
// built once on first use and never changed; texts are Japanese lookup keys.
struct MIDIImportNoticeKinds {
    MIDIImportNoticeKinds() = delete;

    static const ImportNoticeKind &midiMissingNoteOff();
    static const ImportNoticeKind &midiFileDamaged();
    static const ImportNoticeKind &midiBrokenDivision(); // the message has no count
    static const ImportNoticeKind &midiLyricUnreadable();
    static const ImportNoticeKind &midiLyricGarbled();
    static const ImportNoticeKind &midiLyricsTrackChosen();
    static const ImportNoticeKind &midiOrphanLyricsDropped();
    static const ImportNoticeKind &midiOrphanLyricsIgnored();
    static const ImportNoticeKind &midiTextNotLyrics();
    static const ImportNoticeKind &midiMelisma();
    static const ImportNoticeKind &midiLyricNotPlaced();
    static const ImportNoticeKind &midiNearOnsetsMerged();
    static const ImportNoticeKind &midiLyricAtNoteEnd();
    static const ImportNoticeKind &midiLyricMovedNote();
    static const ImportNoticeKind &midiLyricOverflowInChord();
    static const ImportNoticeKind &midiLyricOverflow();
    static const ImportNoticeKind &midiTwoMelodiesSplit();
    static const ImportNoticeKind &midiArpeggioMoved();

    // Every kind above, in this order.
    static const QList<ImportNoticeKind> &all();
};

} // namespace orvel
