#pragma once
// Fixes built from a lyric's syllables and marks: one note per sung
// syllable, and the lyric without the marks NEUTRINO would skip anyway.
#include "model/note_event.h"
#include "model/validation_issue.h"

#include <QList>
#include <QString>

namespace orvel {

class SyllableSplit {
public:
    // "音節ごとに音符を分ける（%d 音）" when the lyric's kana hold two or more
    // syllables: the note keeps the first, new notes take the others.
    static QList<ValidationIssue::Suggestion> syllableSplitSuggestion(const NoteEvent &note, qsizetype trackIndex);
    // The lyric without "※" and without vowel-drop marks that do not take effect.
    static QString removingIneffectiveMarks(const QString &lyric);
};

} // namespace orvel
