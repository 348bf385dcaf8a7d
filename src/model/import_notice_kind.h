#pragma once

#include "model/validation_issue.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// What an importer did with a source item it could not carry over as is.
enum class ImportNoticeHandling { dropped, converted, kept };

// One entry of the catalogue of import findings: how the issue shown for
// it is graded and worded, and the titles of the fixes offered at each
// place. Texts are Japanese and are their own lookup keys for the
// interface language. The general kinds are built once on first use and
// never change; importers define their own kinds in the same form.
struct ImportNoticeKind
{
    using Handling = ImportNoticeHandling;

    // Lower camel case ("fermata"); notices merge by it.
    QString key;
    ValidationIssue::Severity severity = ValidationIssue::Severity::info;
    Handling handling = Handling::converted;
    ValidationIssue::Category category = ValidationIssue::Category::importNotice;
    // At most one "%d", filled with how many source items still apply.
    QString message;
    std::optional<QString> detail;
    // Fix titles, in the order of each place's fix lists.
    QStringList buttons;

    friend bool operator==(const ImportNoticeKind &, const ImportNoticeKind &) = default;

    static QString rawValue(Handling handling);
    static std::optional<Handling> handlingFromRawValue(const QString &raw);

    // Kinds about several syllables sung on one note.
    static const QSet<QString> &syllableSplitKeys();
    // Kinds about a note's lyric: a changed lyric makes their place stale.
    static const QSet<QString> &lyricSealKeys();
    // Kinds about a property that stays with the note while it keeps its
    // pitch, even when it is moved, stretched or re-texted.
    static const QSet<QString> &pitchSealKeys();

    // The general kinds in catalogue order.
    static const QList<ImportNoticeKind> &generalKinds();

    static const ImportNoticeKind &midiChannelsUndecided();
    static const ImportNoticeKind &twoLyricsOnOneNote();
    static const ImportNoticeKind &elision();
    static const ImportNoticeKind &midiLyricWithoutOnset();
    static const ImportNoticeKind &midiTinyGapsClosed();
    static const ImportNoticeKind &midiOrnamentNotes();
    static const ImportNoticeKind &secondVerse();
    static const ImportNoticeKind &cueNotesDropped();
    static const ImportNoticeKind &fermata();
    static const ImportNoticeKind &fermataOnRest();
    static const ImportNoticeKind &ornaments();
    static const ImportNoticeKind &glissando();
    static const ImportNoticeKind &wordsOnlyTempo();
    static const ImportNoticeKind &wordsOnlyTempoDefault();
    static const ImportNoticeKind &ritAccel();
    static const ImportNoticeKind &swing();
    static const ImportNoticeKind &tempoInsideNote();
    static const ImportNoticeKind &microtones();
    static const ImportNoticeKind &additiveMeter();
    static const ImportNoticeKind &meterClamped();
    static const ImportNoticeKind &meterRebarred();
    static const ImportNoticeKind &dsWithoutSegno();
    static const ImportNoticeKind &percussionDropped();
    static const ImportNoticeKind &spokenPart();
    static const ImportNoticeKind &singingStyleWords();
    static const ImportNoticeKind &synthParameters();
    static const ImportNoticeKind &lyricOnRest();
    static const ImportNoticeKind &gracesWithoutLyric();
    static const ImportNoticeKind &pitchOffsetWhole();
    static const ImportNoticeKind &silentInSource();
    static const ImportNoticeKind &phonemeOverride();
    static const ImportNoticeKind &rapNotes();
    static const ImportNoticeKind &tracksDropped();
    static const ImportNoticeKind &falsetto();
    static const ImportNoticeKind &breathConverted();
    static const ImportNoticeKind &karaokeTextLyrics();
    static const ImportNoticeKind &smpteMIDI();
};

size_t qHash(const ImportNoticeKind &kind, size_t seed = 0) noexcept;

} // namespace orvel
