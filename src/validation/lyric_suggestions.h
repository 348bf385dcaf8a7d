#pragma once
// The fixes offered for a note whose lyric NEUTRINO cannot read, and for a
// "ー" that follows a rest: make it a rest, join it to the previous note as
// "ー", turn the lyric into readable kana, lengthen the previous note, put in
// the previous note's vowel, or leave it for the user to edit.
#include "lyrics/lyric_readability.h"
#include "model/note_event.h"
#include "model/validation_issue.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

class LyricSuggestions {
public:
    using Suggestion = ValidationIssue::Suggestion;

    struct Input
    {
        NoteEvent note;
        // The note's lyric trimmed of white space and line breaks.
        QString lyric;
        LyricReadability readability = LyricReadability::empty();
        // The note before it in the track's monophonic order.
        std::optional<NoteEvent> previous;
        // The largest gap a join or a lengthening may close (a 32nd note).
        int64_t joinTolerance = 1;
        bool isMacronAfterRest = false;
        // The previous note exists, has a lyric, sings without fault and is
        // not a lone "っ".
        bool previousSings = false;
        // The note and the "ー" notes that continue it without a gap.
        QList<QUuid> restRun;
    };

    static QList<Suggestion> lyricSuggestions(const Input &input);

    static Suggestion setLyricSuggestion(const QString &text);
    // None when the previous lyric has no vowel.
    static std::optional<Suggestion> vowelSuggestion(const QString &previousLyric);
    // The keep fix appended when the rest fix is the only one.
    static QList<Suggestion> appendingKeepWhenOnlyRest(const QList<Suggestion> &list, const Suggestion &rest,
                                                       const Suggestion &keep);

private:
    // The fix of a lyric that is partly readable and holds no kanji: its
    // readable kana alone, when they differ from it.
    static QList<Suggestion> partlyReadableFixes(const QString &lyric);
};

} // namespace orvel
