#pragma once
// The selections the score check narrows its input with before building
// issues from what is left. Each keeps the order of its input and changes
// nothing; lyric tests look at the lyric trimmed of white space and line
// breaks only for emptiness.
#include "model/import_notice.h"
#include "model/note_event.h"
#include "model/tempo_event.h"
#include "model/time_signature_event.h"
#include "model/validation_issue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

class RulePredicates {
public:
    // NEUTRINO stops on pitches below this (B0).
    static constexpr int64_t minimumPitch = 23;

    static QList<NoteEvent> notesWithLyrics(const QList<NoteEvent> &notes);
    static QList<NoteEvent> notesWithoutLyrics(const QList<NoteEvent> &notes);
    static QList<NoteEvent> notesWithPhonemeLyrics(const QList<NoteEvent> &notes);
    static QList<NoteEvent> notesExcluding(const QList<NoteEvent> &notes, const QSet<QUuid> &ids);
    static QList<NoteEvent> notesBelowMinimumPitch(const QList<NoteEvent> &notes);
    static QList<NoteEvent> notesAbove(const QList<NoteEvent> &notes, int64_t high);
    static QList<NoteEvent> notesBelow(const QList<NoteEvent> &notes, int64_t low);
    static QList<NoteEvent> notesFittingOctaveDown(const QList<NoteEvent> &notes, int64_t low, int64_t high);
    static QList<NoteEvent> notesFittingOctaveUp(const QList<NoteEvent> &notes, int64_t low, int64_t high);

    static QList<TempoEvent> tempos(const QList<TempoEvent> &events, int64_t tick);
    static QList<TimeSignatureEvent> timeSignatures(const QList<TimeSignatureEvent> &events, int64_t tick);
    static QList<ImportNotice> svpForeignVoiceGroupNotices(const QList<ImportNotice> &notices,
                                                           qsizetype track);
    static QList<ImportNotice> unsungLyricLineNotices(const QList<ImportNotice> &notices);
    static QList<ValidationIssue> exportLimitIssues(const QList<ValidationIssue> &issues,
                                                    const std::optional<QUuid> &noticeID);

    static void removeSelectTrackSuggestions(QList<ValidationIssue::Suggestion> &suggestions);
    static void removeNotesBelowMinimumPitch(QList<NoteEvent> &notes);

    // "C4" for 60; the number is clamped to 0...127 first.
    static QString pitchName(int64_t midiNote);
    // The lyric without white space and line breaks at either end.
    static QString trimmedLyric(const QString &lyric);
};

} // namespace orvel
