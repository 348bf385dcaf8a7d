#pragma once
// Runs of very short notes (under a sixty-fourth note, each touching the
// next) and the fixes that merge them into one note or widen them to a
// thirty-second note by borrowing from a neighbour or from a rest.
#include "model/note_event.h"
#include "model/validation_issue.h"

#include <QHash>
#include <QList>

#include <cstdint>

namespace orvel {

class VeryShortNotes {
public:
    // The run of touching very short notes around the note, in track order;
    // the note alone when it is not very short or not among trackNotes.
    // `positions`, when given, maps each note of trackNotes to its index, so
    // that checking every note of a long track stays linear.
    static QList<NoteEvent> veryShortRun(const NoteEvent &note, const QList<NoteEvent> &trackNotes, int64_t ppq,
                                         const QHash<QUuid, qsizetype> *positions = nullptr);
    // Up to two fixes: merge (for two notes or more), then lengthen.
    static QList<ValidationIssue::Suggestion> veryShortRunSuggestions(const QList<NoteEvent> &run,
                                                                      const QList<NoteEvent> &trackNotes,
                                                                      int64_t ppq,
                                                                      const QHash<QUuid, qsizetype> *positions = nullptr);
    // A sixty-fourth note, at least 1 tick.
    static int64_t threshold(int64_t ppq) { return ppq >= 16 ? ppq / 16 : 1; }
};

} // namespace orvel
