#pragma once
// The one issue a lyric gets from the kind of characters it holds: UTAU
// marks, digits or Latin letters, other scripts, editor marks, punctuation,
// invisible control characters, or, for kana only, a "ー" or "っ" that
// cannot be sung where it stands, an unreadable lyric, or several syllables.
#include "lyrics/lyric_readability.h"
#include "validation/lyric_facts_memo.h"
#include "validation/validation_context.h"

#include <QString>

#include <optional>

namespace orvel {

struct NoteLyricFacts
{
    const NoteEvent *note = nullptr;
    QString lyric;  // trimmed
    QString shown;  // with invisible characters spelled out
    LyricReadability readability = LyricReadability::empty();
    std::optional<SynthesisGateKind> kind;
    const NoteEvent *previous = nullptr; // the sung note before, if any
    bool sung = false;
    ValidationIssue::Severity severity = ValidationIssue::Severity::warning;
    QString consequence;
    QList<ValidationIssue::Suggestion> baseFixes;
    QList<QUuid> run;
    // The run's answers about the trimmed lyric.
    const LyricFactsMemo::Facts *lyricFacts = nullptr;
};

class LyricClassIssue {
public:
    // The issue for the lyric, or none (a readable kana lyric of one syllable).
    static std::optional<ValidationIssue> make(const SongValidationContext &song, const TrackValidationContext &track,
                                               const NoteLyricFacts &facts);
};

} // namespace orvel
