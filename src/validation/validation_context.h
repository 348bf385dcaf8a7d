#pragma once
// The working data of one run of the score check: what is computed once for
// the song, and what is computed once per track and shared by every rule.
#include "model/bar_ruler.h"
#include "model/music_document.h"
#include "model/tempo_timeline.h"
#include "validation/issue_text_memo.h"
#include "validation/synthesis_gate_kind.h"
#include "validation/validation_issue.h"
#include "validation/voice_range.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

struct SongValidationContext
{
    const MusicDocument &document;
    BarRuler ruler;
    TempoTimeline tempoTimeline;
    // Unmuted tracks with a voice and notes, in index order.
    QList<qsizetype> voicedTracks;
    // The tracks that count as synthesised; absent softens no track.
    std::optional<QSet<qsizetype>> sungTracks;
    // Notes an import notice already reports as carrying split syllables.
    QSet<QUuid> splitNoticeNoteIDs;
    QList<ValidationIssue> issues;
    // The issues made from import notices lead the list; no other issue
    // names a notice.
    qsizetype noticeIssueCount = 0;
    // Rules that only read the song still share their texts through it.
    mutable IssueTextMemo texts;

    int64_t ppq() const { return document.ppq; }
    // A thirty-second note, at least 1 tick.
    int64_t linkLimit() const { return std::max<int64_t>(1, document.ppq / 8); }
};

struct TrackValidationContext
{
    int trackIndex = 0;
    qsizetype issueStart = 0;
    QList<NoteEvent> sortedNotes;
    // Exactly the notes NEUTRINO receives, with the lengths it receives.
    QList<NoteEvent> sungNotes;
    QSet<QUuid> sungNoteIDs;
    QHash<QUuid, qsizetype> sungIndex;
    QHash<QUuid, SynthesisGateKind> unsingableKinds;
    VoiceRange::Range voiceRange;
    bool trackHasNoLyrics = false;
    QList<NoteEvent> outOfRangeNotes;

    bool isSung(const NoteEvent &note) const { return sungNoteIDs.contains(note.id); }
    // The sung note before this one, as NEUTRINO receives it.
    std::optional<NoteEvent> previousSungNote(const QUuid &id) const
    {
        const qsizetype index = sungIndex.value(id, -1);
        if (index < 1)
            return std::nullopt;
        return sungNotes[index - 1];
    }
    std::optional<SynthesisGateKind> kindOf(const QUuid &id) const
    {
        const auto found = unsingableKinds.constFind(id);
        if (found == unsingableKinds.cend())
            return std::nullopt;
        return *found;
    }
};

// An issue with every field the validator must set; the rest absent.
inline ValidationIssue makeIssue(ValidationIssue::Category category, ValidationIssue::Severity severity,
                                 int trackIndex, int64_t tick, std::optional<QUuid> noteID, const QString &message,
                                 std::optional<QString> detail, QList<ValidationIssue::Suggestion> suggestions)
{
    ValidationIssue issue;
    issue.id = ValidationIssue::freshID();
    issue.noteID = noteID;
    issue.trackIndex = trackIndex;
    issue.tick = tick;
    issue.severity = severity;
    issue.category = category;
    issue.message = message;
    issue.detail = std::move(detail);
    issue.suggestions = std::move(suggestions);
    return issue;
}

} // namespace orvel
