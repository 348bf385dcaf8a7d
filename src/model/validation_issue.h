#pragma once

#include "model/suggestion_action.h"
#include "model/suggestion_payloads.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

class BarRuler;
struct MusicDocument;

// One finding of the score check: where it is, how grave, which kind, the
// texts shown for it (already in the interface language) and the fixes
// offered. A plain value, compared and hashed field by field; every issue
// the validator makes gets a fresh id, so issues of two runs never match.
struct ValidationIssue
{
    // Declaration order ranks issues: errors, then warnings, then infos.
    enum class Severity { error, warning, info };

    enum class Category {
        emptyLyric,
        invalidLyricChars,
        utauResidue,
        multiSyllable,
        phraseTooLong,
        shortRestBefore,
        noteOverlap,
        outOfRange,
        decoration,
        chordAtSameTick,
        standaloneSpecial,
        mixedDigits,
        symbols,
        emojiControl,
        zeroLength,
        unreadableKana,
        invalidYouon,
        polyphony,
        ghostVelocity,
        tieLyricDup,
        tempoIssue,
        timeSigIssue,
        importNotice,
        beyondExportLimit,
        allTracksMuted,
        noSungNotes,
    };

    // A fix: the button text (already localised) and the edit it makes.
    struct Suggestion
    {
        using Action = SuggestionAction;

        QString label;
        Action action;

        friend bool operator==(const Suggestion &, const Suggestion &) = default;
    };

    // A further place the issue points to: the note when given, else the tick.
    struct JumpPlace
    {
        int64_t tick = 0;
        std::optional<QUuid> noteID;

        friend bool operator==(const JumpPlace &, const JumpPlace &) = default;
    };

    using NoteLyricEdit = orvel::NoteLyricEdit;
    using NoteTimingEdit = orvel::NoteTimingEdit;
    using NoteSpec = orvel::NoteSpec;
    using TempoPoint = orvel::TempoPoint;

    QUuid id;
    std::optional<QUuid> noteID;
    int trackIndex = 0;
    int64_t tick = 0;
    Severity severity = Severity::info;
    Category category = Category::importNotice;
    QString message;
    std::optional<QString> detail;
    QList<Suggestion> suggestions;
    // Exclusive end of a range of notes or bars; absent for a point.
    std::optional<int64_t> endTick;
    // The import notice the issue was made from.
    std::optional<QUuid> noticeID;
    // The note to reveal when the issue itself names none.
    std::optional<QUuid> jumpNoteID;
    QList<JumpPlace> jumpPlaces;
    // About the song as a whole rather than one track.
    bool wholeSong = false;

    friend bool operator==(const ValidationIssue &, const ValidationIssue &) = default;

    // The place text shown in lists ("Tr.1 / 3小節目1拍", a bar range when
    // the issue spans bars), in the interface language.
    QString placeLabel(const BarRuler &ruler) const;

    static QString rawValue(Severity severity);
    static std::optional<Severity> severityFromRawValue(const QString &raw);
    static QString rawValue(Category category);
    static std::optional<Category> categoryFromRawValue(const QString &raw);
    // The Japanese title of a category; it is its own lookup key, so pass it
    // through the interface language before showing it.
    static QString title(Category category);
    static const QList<Category> &allCategories();

    // An id no other issue has had, in this run of the program or any
    // other: a random version-4 id drawn once per program, with a counter
    // folded into 60 of its random bits. Reading the system's random source
    // for every one of a long song's issues would cost more than the check.
    static QUuid freshID();

    // The whole check of a song against what NEUTRINO can sing: a pure
    // function of the song, the editor's current track and the one flag
    // (the current track never stands in for the synthesised tracks).
    // Errors first, then warnings, then infos, each group by tick.
    static QList<ValidationIssue> validate(const MusicDocument &document, qsizetype currentTrackIndex,
                                           bool ignoresCurrentTrack);
};

size_t qHash(const ValidationIssue::Suggestion &suggestion, size_t seed = 0) noexcept;
size_t qHash(const ValidationIssue::JumpPlace &place, size_t seed = 0) noexcept;
size_t qHash(const ValidationIssue &issue, size_t seed = 0) noexcept;

} // namespace orvel

// Every member moves by a plain memory move, so long issue lists grow cheaply.
Q_DECLARE_TYPEINFO(orvel::ValidationIssue, Q_RELOCATABLE_TYPE);

template <>
struct std::hash<orvel::ValidationIssue>
{
    size_t operator()(const orvel::ValidationIssue &issue) const noexcept { return orvel::qHash(issue); }
};
