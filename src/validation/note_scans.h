#pragma once
// Scans over notes, suggestions and issues that the validator's rules share,
// and the short texts that stand for a note, a tempo or a signature inside
// issue messages.
#include "model/bar_ruler.h"
#include "model/import_notice.h"
#include "model/note_event.h"
#include "model/tempo_event.h"
#include "model/time_signature_event.h"
#include "model/validation_issue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

class NoteScans {
public:
    // Per-note values, in list order.
    static QList<int64_t> pitches(const QList<NoteEvent> &notes);
    // tick + duration; on overflow 0 for a duration below 1, else the tick ceiling.
    static QList<int64_t> saturatingEndTicks(const QList<NoteEvent> &notes);
    // Sounding length of each note under the tempo points (tick order) at
    // ppq ticks per quarter note, rounded half away from zero.
    static QList<int64_t> noteDurationsInMilliseconds(const QList<NoteEvent> &notes,
                                                      const QList<TempoEvent> &tempos, double ppq);
    static QStringList noteNames(const QList<NoteEvent> &notes);
    static QList<std::pair<int64_t, QString>> ticksWithLyrics(const QList<NoteEvent> &notes);
    static QList<std::pair<int64_t, QString>> ticksWithNoteNames(const QList<NoteEvent> &notes);
    // The trimmed lyric with invisible characters spelled out, or the note
    // name when the lyric is blank.
    static QList<std::pair<int64_t, QString>> lyricTextsForMessages(const QList<NoteEvent> &notes);
    static QList<ValidationIssue::JumpPlace> jumpPlaces(const QList<NoteEvent> &notes);
    static QList<QUuid> noteIDs(const QList<NoteEvent> &notes);
    // "3小節目1拍（C4）" for each note.
    static QStringList notePlaceLabels(const QList<NoteEvent> &notes, const BarRuler &ruler);
    // Kana for each note whose lyric is written in NEUTRINO phonemes.
    static QList<NoteLyricEdit> kanaEditsForPhonemeLyrics(const QList<NoteEvent> &notes);

    // Other message texts.
    static QStringList tempoLabels(const QList<TempoEvent> &tempos);
    static QStringList signatureLabels(const QList<TimeSignatureEvent> &signatures);
    static QStringList scalarCodeLabels(const QString &text);
    static QList<int> trackIndexes(const QList<ValidationIssue> &issues);

    // Scans.
    static bool containsLyricPlacementNotice(const QList<ImportNotice> &notices);
    static bool containsSetLyric(const QList<ValidationIssue::Suggestion> &suggestions,
                                 const QString &lyric);
    // The first note below B0, where NEUTRINO stops.
    static std::optional<qsizetype> firstTooLowNoteIndex(const QList<NoteEvent> &notes);
    static std::optional<qsizetype>
    firstSelectTrackIndex(const QList<ValidationIssue::Suggestion> &suggestions);
    static std::optional<qsizetype> findNote(const QList<NoteEvent> &notes, const QUuid &id);
    static std::optional<qsizetype> findNote(const QList<NoteEvent> &notes, const QSet<QUuid> &ids);

    // Drops the export-limit notices that a fresh limit check replaces.
    static QList<ValidationIssue> removingSupersededLimitNotices(const QList<ValidationIssue> &issues,
                                                                 const QSet<int> &tracks);
    static QList<ValidationIssue> removingNoticeIssues(const QList<ValidationIssue> &issues,
                                                       const QSet<QUuid> &ids,
                                                       const QSet<int> &tracks);
};

} // namespace orvel
