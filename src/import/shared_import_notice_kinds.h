#pragma once

#include "model/import_notice_kind.h"

#include <QList>

namespace orvel {

// The import-notice kinds of the UTAU and OpenUtau importers, and those that
// every importer keeping ImportFindings shares (lyrics, phonemes, languages,
// dropped or replaced notes). Each is named by its key, built once on first
// use and never changed; texts are Japanese lookup keys.
struct SharedImportNoticeKinds {
    SharedImportNoticeKinds() = delete;

    static const ImportNoticeKind &utauSuffixRemoved();
    static const ImportNoticeKind &openUtauHyphen();
    static const ImportNoticeKind &glottalOnlyLyric();
    static const ImportNoticeKind &phoneticHintRemoved();
    static const ImportNoticeKind &phoneticHintWithoutKana();
    static const ImportNoticeKind &cvvcVowelLink();
    static const ImportNoticeKind &foreignLanguageNotes();
    static const ImportNoticeKind &foreignVoiceTrack();
    static const ImportNoticeKind &utauTempoReplaced();
    static const ImportNoticeKind &utauNoteDropped();
    static const ImportNoticeKind &utauPitchReplaced();
    static const ImportNoticeKind &utauVCLinkedShort();
    static const ImportNoticeKind &utauBreathNote();
    static const ImportNoticeKind &utauLengthTooLong();
    static const ImportNoticeKind &utauBeyondExportLimit();
    static const ImportNoticeKind &utauBeyondTickLimit();
    static const ImportNoticeKind &utauEncodingGuessed(); // the message has no count
    static const ImportNoticeKind &utauBrokenChars();
    static const ImportNoticeKind &ustxUnreadLines();
    static const ImportNoticeKind &ustxUnclosedQuote();
    static const ImportNoticeKind &ustxResolutionInvalid(); // the message has no count
    static const ImportNoticeKind &ustxReadAsShiftJIS();    // the message has no count
    static const ImportNoticeKind &ustxTrackNoGuessed();
    static const ImportNoticeKind &ustxTrackNoInvalid();
    static const ImportNoticeKind &phonemeOverrideNoKana();

    // Values a reader had to bring into range; shared by the song-file value
    // report and the Synthesizer V reader.
    static const ImportNoticeKind &sourceTempoClamped();
    static const ImportNoticeKind &sourcePitchClamped();

    // Control characters dropped from lyrics and names at import: they would
    // break the MusicXML handed to NEUTRINO and mean nothing to a singer.
    static const ImportNoticeKind &controlCharactersRemoved();

    // Every kind above, in this order.
    static const QList<ImportNoticeKind> &all();
};

// A kind from its key and its Japanese texts (lookup keys); importers that
// keep kinds of their own build them with it.
ImportNoticeKind makeImportNoticeKind(const char *key, ValidationIssue::Severity severity,
                                      ImportNoticeHandling handling,
                                      ValidationIssue::Category category, const char *message,
                                      const char *detail = nullptr, QStringList buttons = {});

} // namespace orvel
