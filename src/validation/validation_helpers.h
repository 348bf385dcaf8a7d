#pragma once
// Small services the validator, the clean-up and the synthesis gate share:
// the sorts with their keys, note selections by lyric and pitch, the place
// text of gate problems and the names of song-wide log actions.
#include "base/text_map.h"
#include "model/bar_ruler.h"
#include "model/note_event.h"
#include "model/note_list.h"
#include "model/tempo_event.h"
#include "model/time_signature_event.h"
#include "model/validation_issue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orvel {

class ValidationHelpers {
public:
    // The all-zero identifier of problems that concern no note.
    static const QUuid &placeholderNoteID();

    static bool isLastNoteID(const QUuid &id, const QList<QUuid> &ids);
    // The first note of every distinct trimmed lyric, in list order.
    static QList<NoteEvent> notesWithDistinctLyrics(const QList<NoteEvent> &notes);
    // The first note of the lowest pitch.
    static std::optional<NoteEvent> lowestNote(const QList<NoteEvent> &notes);
    // The first note of the highest pitch.
    static std::optional<NoteEvent> highestNote(const QList<NoteEvent> &notes);

    // List positions of the notes in start order: by tick, notes on one tick
    // in list order.
    static std::vector<qsizetype> startOrder(const QList<NoteEvent> &notes);
    static std::vector<qsizetype> startOrder(const NoteList &notes);

    // Stable sorts by tick.
    static void sortNotesByTick(QList<NoteEvent> &notes);
    // The same on a track's notes; a sorted list is left untouched, and of
    // an unsorted one only the chunks whose notes move are copied.
    static void sortNotesByTick(NoteList &notes);
    // (position before sorting, event) pairs by tick, then position.
    static void sortTempoEventsByTick(QList<std::pair<qsizetype, TempoEvent>> &events);
    static void sortTimeSignaturesByTick(QList<std::pair<qsizetype, TimeSignatureEvent>> &signatures);
    // Errors, then warnings, then infos; each by tick; otherwise stable.
    static void sortIssues(QList<ValidationIssue> &issues);
    static void sortIntsAscending(QList<int64_t> &values);
    static void sortLyricPairs(QList<std::pair<QString, QString>> &pairs);
    static void incrementCount(const QString &key, int64_t by, TextMap<int64_t> &counter);

    // Notes above 22 whose pitch + shift leaves low...high.
    static int64_t countNotesOutOfRange(int64_t shift, const QList<NoteEvent> &notes, int64_t low, int64_t high);
    // "Tr.%d %@" with the position text, or the position text alone.
    static QString problemPlaceLabel(qsizetype trackIndex, int64_t tick, bool showsTrack, const BarRuler &ruler);
    static bool noteStartsEarlier(const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; }

    // Conversion-log actions that concern the whole song.
    static const QSet<QString> &songWideLogActions();
};

} // namespace orvel
