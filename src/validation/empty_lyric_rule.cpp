/*
 * Reports a sung note whose lyric is empty and offers fixes suited to its surroundings. It first
 * walks back to the note this one may be prolonging. If that note is close enough and fit to be
 * held, the fix joins the two with "ー"; failing that, a vowel may be suggested, and with neither
 * the choice is a rest or leaving it. The song context supplies the link limit and collects the
 * finished issue.
 */
#include "validation/empty_lyric_rule.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "lyrics/lyric_analysis.h"
#include "validation/lyric_suggestions.h"
#include "validation/rule_predicates.h"

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;

// Positive for silence between the notes, 0 when they touch, negative when they overlap. Needs j
// to be at least 1.
int64_t gapBefore(const QList<NoteEvent> &sung, qsizetype j)
{
    return saturatingSub(sung[j].tick, sung[j - 1].endTick());
}

// Walks back over empty and "ー" notes to the sung note this one continues.
std::optional<qsizetype> findPredecessor(const TrackValidationContext &track, qsizetype x, int64_t linkLimit)
{
    const QList<NoteEvent> &sung = track.sungNotes;
    qsizetype j = x - 1;
    while (true) {
        const QString lyric = RulePredicates::trimmedLyric(sung[j].lyric);
        const bool canStepBack = j >= 1 && gapBefore(sung, j) <= linkLimit;
        if (lyric.isEmpty()) {
            if (!canStepBack)
                return std::nullopt;
        } else if (LyricAnalysis::isChouonOnly(lyric)) {
            // A "ー" for which kindOf() reports a kind ends the search, as does one with too wide a
            // gap before it or nothing before it.
            if (track.kindOf(sung[j].id) || !canStepBack)
                return std::nullopt;
        } else {
            return j;
        }
        --j;
    }
}

std::optional<Suggestion> joinFix(const TrackValidationContext &track, qsizetype from, qsizetype x, int64_t gap)
{
    const QList<NoteEvent> &sung = track.sungNotes;
    QList<NoteTimingEdit> timing;
    QList<NoteLyricEdit> lyrics;
    // Covers each neighbouring pair from the predecessor to x, so that the whole chain ends up
    // connected.
    for (qsizetype m = from + 1; m <= x; ++m) {
        const NoteEvent &a = sung[m - 1];
        const NoteEvent &b = sung[m];
        // Only real gaps are closed, by lengthening the earlier note up to the next one's start. A
        // note at 0 lasting 400 before one at 480 gets duration 480; touching or overlapping notes
        // keep their timing.
        if (saturatingSub(b.tick, a.endTick()) > 0)
            timing.append(NoteTimingEdit{a.id, a.tick, saturatingSub(b.tick, a.tick)});
        if (RulePredicates::trimmedLyric(b.lyric).isEmpty())
            lyrics.append(NoteLyricEdit{b.id, QStringLiteral("ー")});
    }
    QList<Action> actions;
    if (!timing.isEmpty())
        actions.append(Action::setTiming(timing));
    actions.append(Action::setLyrics(lyrics));
    // Timing and lyrics go into one sequence so that a single choice by the user does both; with
    // no gap to close, the lyric edit stands alone.
    const Action action = actions.size() == 1 ? actions.first() : Action::sequence(actions);
    QString label;
    // The count takes precedence over the gap in the label. The gap named is the one directly
    // before x, not the sum along the chain.
    if (lyrics.size() >= 2)
        label = localizedFormat(QStringLiteral("前の音を伸ばす「ー」でつなぐ（歌詞の無い %d 音）"),
                                static_cast<long long>(lyrics.size()));
    else if (gap > 0)
        label = localizedFormat(QStringLiteral("前の音を伸ばす「ー」でつなぐ（隙間 %dtk を詰める）"),
                                static_cast<long long>(gap));
    else
        label = AppLanguage::shared().localized(QStringLiteral("前の音を伸ばす「ー」でつなぐ"));
    return Suggestion{label, action};
}

} // namespace

void EmptyLyricRule::check(SongValidationContext &song, const TrackValidationContext &track, qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    // isSung() has to hold before sungPositions is read below. A track without any lyrics is left
    // out here, so its notes are not reported one by one.
    if (!track.lyricOf(index).trimmed.isEmpty() || track.trackHasNoLyrics || !track.isSung(index))
        return;
    const AppLanguage &language = AppLanguage::shared();
    const int64_t linkLimit = song.linkLimit();
    const qsizetype x = track.sungPositions[index];
    QList<Suggestion> fixes;
    int64_t gap = 0;
    if (x > 0) {
        gap = gapBefore(track.sungNotes, x);
        const std::optional<qsizetype> predecessor = findPredecessor(track, x, linkLimit);
        const QString previousLyric =
            predecessor ? RulePredicates::trimmedLyric(track.sungNotes[*predecessor].lyric) : QString();
        if (predecessor && !track.kindOf(track.sungNotes[*predecessor].id)
            && !LyricAnalysis::isSokuonOnly(previousLyric) && 0 <= gap && gap <= linkLimit) {
            // An overlap (negative gap) does not qualify for joining, but it can still reach the
            // vowel branch, which tests only the upper limit.
            fixes.append(*joinFix(track, *predecessor, x, gap));
        } else if (gap <= linkLimit) {
            if (auto vowel = LyricSuggestions::vowelSuggestion(previousLyric))
                fixes.append(*vowel);
        }
    }
    // Reached for the first sung note, after a gap beyond the limit, or when no vowel could be
    // suggested.
    if (fixes.isEmpty()) {
        fixes.append(Suggestion{language.localized(QStringLiteral("休符にする")), Action::removeNote()});
        fixes.append(Suggestion{language.localized(QStringLiteral("このまま（歌詞を入れる）")), Action::keepAsIs()});
    }
    // The flag picks both the memo slot and the wording, so the two texts are not stored under one
    // slot. The test on x matters because gap is still 0 for the first sung note.
    const bool continues = x >= 1 && 0 <= gap && gap <= linkLimit;
    const auto slot = continues ? IssueTextMemo::Slot::emptyLyricContinuingDetail : IssueTextMemo::Slot::emptyLyricDetail;
    const QString detail = song.texts.text(slot, [&] {
        return language.localized(continues ? QStringLiteral("NEUTRINO は空歌詞を許可しません。ひらがな/カタカナで歌詞を入力してください。前の音符からのタイ／長音表現の場合は、ここに母音を入れると正しく繋がります。")
                  : QStringLiteral("NEUTRINO は空歌詞を許可しません。ひらがな/カタカナで歌詞を入力するか、この音を休符にしてください。"));
    });
    const QString message = localizedFormat(QStringLiteral("%dトラック %@小節目：歌詞が空です"),
                                            static_cast<long long>(track.trackIndex) + 1,
                                            QString::number(song.ruler.barNumber(note.tick)));
    song.issues.append(makeIssue(ValidationIssue::Category::emptyLyric, ValidationIssue::Severity::error,
                                 track.trackIndex, note.tick, note.id, message, detail, fixes));
}

} // namespace orvel
