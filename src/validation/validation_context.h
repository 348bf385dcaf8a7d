#pragma once
// The working data of one run of the score check: what is computed once for
// the song, and what is computed once per track and shared by every rule.
#include "model/bar_ruler.h"
#include "model/music_document.h"
#include "model/tempo_timeline.h"
#include "model/validation_issue.h"
#include "validation/issue_text_memo.h"
#include "validation/lyric_facts_memo.h"
#include "validation/synthesis_gate_kind.h"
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
    // The voice ranges to use, by the voice name a track writes; when
    // absent, VoiceRange is asked (on the main thread).
    const QHash<QString, VoiceRange::Range> *voiceRanges = nullptr;
    // What the rules ask about each distinct lyric, asked once.
    mutable LyricFactsMemo lyrics;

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
    QHash<QUuid, qsizetype> sungIndex;
    // For each sorted note, its place among the sung notes, or -1. The rules
    // read it instead of the hash, which at twelve thousand notes a track
    // sends every look-up out of the cache.
    QList<qsizetype> sungPositions;
    QHash<QUuid, SynthesisGateKind> unsingableKinds;
    // For each sorted note, the run's facts of its lyric.
    QList<LyricFactsMemo::Facts *> lyricFacts;
    VoiceRange::Range voiceRange;
    bool trackHasNoLyrics = false;
    QList<NoteEvent> outOfRangeNotes;

    bool isSung(qsizetype sortedIndex) const { return sungPositions[sortedIndex] >= 0; }
    // The sung note before the sorted note at this index, as NEUTRINO
    // receives it; null for the first sung note and for unsung notes.
    const NoteEvent *previousSungNote(qsizetype sortedIndex) const
    {
        const qsizetype position = sungPositions[sortedIndex];
        return position >= 1 ? &sungNotes[position - 1] : nullptr;
    }
    LyricFactsMemo::Facts &lyricOf(qsizetype sortedIndex) const { return *lyricFacts[sortedIndex]; }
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
