/*
 * Reports timing and velocity oddities of single notes, from short rests and unusual lengths to
 * very short notes, zero velocity and repeated lyrics under a slur. Most checks take an index into
 * the track's sortedNotes and append at most one issue, while the run check goes through sungNotes
 * by itself. The single-note and run checks share one length limit and split the very short notes
 * between them, so they have to change together. Wording that recurs goes through song.texts,
 * which is keyed by the value the text depends on.
 */
#include "validation/timing_rules.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/localized_text.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_syllables.h"
#include "validation/note_scans.h"
#include "validation/rule_predicates.h"
#include "validation/sung_note_checks.h"
#include "validation/very_short_notes.h"

#include <algorithm>

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;
using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;

using localized_text::tr;

// Shared by the single-note and run checks so that both quote the same line. The static local is
// built once, on first use, and can then be returned by reference.
const QString &inaudibleLine()
{
    static const QString text = QStringLiteral("とても短い音は、聞こえないことがあります（2026-09-27 測定：母音が 15ms 以下の音の約1割が −45dB 未満）。");
    return text;
}

using Slot = IssueTextMemo::Slot;

QList<Suggestion> shortRestFixes(IssueTextMemo &texts, const NoteEvent &note, const NoteEvent &previous, int64_t gap,
                                 int64_t keepAbove, int64_t linkLimit)
{
    // Builds the list in a fixed order: close the gap, add "っ", add a breath, leave as is. Closing
    // the gap is offered each time; the others depend on the lyrics and on how wide the gap is.
    const QString lyric = RulePredicates::trimmedLyric(note.lyric);
    // Sokuon and breath make sense only for a readable lyric that is not a bare "ー", and only when
    // the gap is wider than linkLimit. For narrower gaps just the timing fixes remain.
    const bool sungAfterGap = !lyric.isEmpty() && !LyricAnalysis::isChouonOnly(lyric)
                              && LyricAnalysis::lyricReadability(lyric).kind() == LyricReadability::Kind::Readable
                              && gap > linkLimit;
    // A lyric that already opens with a small tsu, in either kana, is not offered a second one.
    const bool sokuon = sungAfterGap && !lyric.startsWith(QStringLiteral("っ")) && !lyric.startsWith(QStringLiteral("ッ"));
    const bool breath =
        sungAfterGap && !previous.hasBreathAfter && !RulePredicates::trimmedLyric(previous.lyric).isEmpty();
    const bool keep = gap > keepAbove;
    // Each issue keeps its list, so it is sized once, exactly.
    QList<Suggestion> fixes;
    fixes.reserve(1 + sokuon + breath + keep);
    // The previous note is stretched to the start of this one. With the previous note at 0 to 460
    // and this one at 480, the gap is 20 and the new length 480. Its start and the current note
    // stay put.
    fixes.append(Suggestion{
        texts.text(Slot::closeGapLabel, gap,
                   [&] {
                       return localizedFormat(QStringLiteral("前の音を伸ばして隙間を詰める（%dtk）"),
                                              static_cast<long long>(gap));
                   }),
        Action::setTiming({NoteTimingEdit{previous.id, previous.tick, saturatingSub(note.tick, previous.tick)}})});
    if (sokuon)
        fixes.append(Suggestion{texts.text(Slot::prependSokuonLabel, lyric,
                                           [&] {
                                               return localizedFormat(QStringLiteral("「っ」を歌詞に追加（%@→っ%@）"),
                                                                      lyric, lyric);
                                           }),
                                Action::prependSokuon()});
    if (breath)
        fixes.append(Suggestion{texts.text(Slot::breathLabel, previous.lyric,
                                           [&] {
                                               return localizedFormat(
                                                   QStringLiteral("直前の音符「%@」にブレス（♪）を付ける"), previous.lyric);
                                           }),
                                Action::breathOnPreviousNote()});
    if (keep)
        fixes.append(Suggestion{texts.text(Slot::keepLabel, [] { return tr(QStringLiteral("このまま")); }),
                                Action::keepAsIs()});
    return fixes;
}

} // namespace

void TimingRules::checkShortRestBefore(SongValidationContext &song, const TrackValidationContext &track,
                                       qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    const NoteEvent *previous = track.previousSungNote(index);
    // Without a sung note before this one there is no gap to measure. The pointer has to be tested
    // before it is dereferenced below.
    if (index < 1 || !previous)
        return;
    const int64_t q = song.ppq();
    const int64_t gap = saturatingSub(note.tick, previous->endTick());
    // Touching or overlapping notes give a gap below 1 and are left out. The upper limit is a
    // sixteenth note, inclusive: at 480 ppq a gap of 120 is reported and 121 is not.
    if (gap < 1 || gap > q / 4)
        return;
    // Gaps up to this width are treated as export residue, not written rests: 5 ticks at 480 ppq,
    // and never less than 2 at low resolutions. Only wider ones get the suggestion to leave them
    // as they are.
    const int64_t keepAbove = std::max<int64_t>(2, q / 96);
    const int64_t linkLimit = song.linkLimit();
    // The gap alone can serve as the cache key because keepAbove, linkLimit and the resolution
    // come from the song, not from the note. A condition that depended on the lyric would need
    // another key, or notes with equal gaps would share the wrong text.
    const QString detail = song.texts.text(Slot::shortRestDetail, gap, [&] {
        QString detail;
        if (gap > keepAbove && gap > linkLimit)
            detail = QStringLiteral("NEUTRINO は短い休符前で無声音化しやすいです。促音「っ」かブレスへの置換を検討。");
        else if (gap > keepAbove)
            detail = QStringLiteral("NEUTRINO は短い休符でも音を区切ります。譜に書かれた休符なら、このままで構いません。つなげて歌わせたい時は、前の音を伸ばして詰めてください。");
        else
            detail = QStringLiteral("NEUTRINO は短い休符でも音を区切り、音ごとに途切れます（MIDI の書き出しでよくある隙間です）。前の音を伸ばして詰めると、つながって歌います。");
        return tr(detail);
    });
    const QString message = song.texts.text(Slot::shortRestMessage, gap, [&] {
        return localizedFormat(QStringLiteral("直前に短い休符（%@・%dtk）"), SungNoteChecks::noteLengthName(gap, q),
                               static_cast<long long>(gap));
    });
    song.issues.append(makeIssue(Category::shortRestBefore, Severity::info, track.trackIndex, note.tick, note.id,
                                 message, detail, shortRestFixes(song.texts, note, *previous, gap, keepAbove, linkLimit)));
}

void TimingRules::checkOddLength(SongValidationContext &song, const TrackValidationContext &track, qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    // Lengths below 1 count as explainable, so a zero-length note gets no issue from this check.
    if (SungNoteChecks::isExplainableLength(note.duration, song.ppq()))
        return;
    const QString message = song.texts.text(Slot::oddLengthMessage, note.duration, [&] {
        return localizedFormat(QStringLiteral("非標準長さ（%@・%dtk）"),
                               SungNoteChecks::noteLengthName(note.duration, song.ppq()),
                               static_cast<long long>(note.duration));
    });
    const QString detail = song.texts.text(Slot::oddLengthDetail, [] {
        return tr(QStringLiteral("音符の長さの組み合わせで表せない長さです。NEUTRINO は長さどおりに歌います（2026-09-25 測定）が、読み込みの誤りで生じた長さのこともあります。元の譜と見比べてください。"));
    });
    // Passes an empty suggestion list: the issue only informs, and the user has to compare the
    // length with the score.
    song.issues.append(
        makeIssue(Category::decoration, Severity::info, track.trackIndex, note.tick, note.id, message, detail, {}));
}

void TimingRules::checkVeryShortNote(SongValidationContext &song, const TrackValidationContext &track,
                                     qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    const int64_t q = song.ppq();
    // At 480 ppq the limit is 30 ticks, so 29 is reported and 30 is not. At very low resolutions
    // the limit stays at 1, and only lengths below one tick are caught.
    if (note.duration >= std::max<int64_t>(1, q / 16))
        return;
    // Notes in a run of two or more belong to checkVeryShortRuns. Without this exit each of them
    // would be reported here as well as in the run's issue.
    if (VeryShortNotes::veryShortRun(note, track.sungNotes, q, &track.sungIndex).size() >= 2)
        return;
    const QString detail = song.texts.text(Slot::veryShortDetail, [] {
        return tr(QStringLiteral("NEUTRINO は1音素を最短 10ms で歌うため、極短の音は後ろの音を少し遅らせます（2026-09-25 測定）。"))
               + QLatin1Char('\n') + tr(inaudibleLine()) + QLatin1Char('\n')
               + tr(QStringLiteral("直す時は、ピアノロールでこの音を 32分音符以上に伸ばすか、前後の音とまとめてください。"));
    });
    const QString message = song.texts.text(Slot::veryShortMessage, note.duration, [&] {
        return localizedFormat(QStringLiteral("ごく短い音符（%@・%dtk）"), SungNoteChecks::noteLengthName(note.duration, q),
                               static_cast<long long>(note.duration));
    });
    // The category is zeroLength although the note may have some ticks; the run check files its
    // issues the same way. The note is passed as a run of one, so both checks get their fixes from
    // the same function.
    song.issues.append(makeIssue(Category::zeroLength, Severity::warning, track.trackIndex, note.tick, note.id,
                                 message, detail,
                                 VeryShortNotes::veryShortRunSuggestions({note}, track.sungNotes, q, &track.sungIndex)));
}

void TimingRules::checkVeryShortRuns(SongValidationContext &song, const TrackValidationContext &track)
{
    const int64_t q = song.ppq();
    const int64_t limit = std::max<int64_t>(1, q / 16);
    QSet<QUuid> seen;
    for (const NoteEvent &note : track.sungNotes) {
        // seen keeps a run from being reported again from its later members. With three adjoining
        // 20-tick notes at 480 ppq, the first opens the run and the other two are skipped.
        if (note.duration >= limit || seen.contains(note.id))
            continue;
        const QList<NoteEvent> run = VeryShortNotes::veryShortRun(note, track.sungNotes, q, &track.sungIndex);
        // A run of one is left to checkVeryShortNote, which applies the same limit, so each short
        // sung note is handled by one of the two checks.
        if (run.size() < 2)
            continue;
        for (const NoteEvent &member : run)
            seen.insert(member.id);
        // Lengths are converted through the tempo timeline, so notes with equal ticks can differ
        // in milliseconds when the tempo changes. The message therefore gives the shortest and the
        // longest.
        const QList<int64_t> ms =
            NoteScans::noteDurationsInMilliseconds(run, song.tempoTimeline.events, song.tempoTimeline.ticksPerQuarter);
        const auto [lo, hi] = std::minmax_element(ms.cbegin(), ms.cend());
        const QString message = localizedFormat(QStringLiteral("%@から %d 音は、1音が %d〜%dms しかありません"),
                                                song.ruler.positionLabel(run.first().tick),
                                                static_cast<long long>(run.size()), static_cast<long long>(*lo),
                                                static_cast<long long>(*hi));
        const QString detail =
            tr(QStringLiteral("NEUTRINO は1音素を最短 10ms で歌うので、後ろの音が遅れます（2026-09-25 測定：最大 0.06秒）。まとめて1音にするか、長さを 32分音符に広げてください。"))
            + QLatin1Char('\n') + tr(inaudibleLine());
        ValidationIssue issue = makeIssue(Category::zeroLength, Severity::warning, track.trackIndex, run.first().tick,
                                          run.first().id, message, detail,
                                          VeryShortNotes::veryShortRunSuggestions(run, track.sungNotes, q, &track.sungIndex));
        // The issue is anchored to the first note, and endTick stretches it to the end of the
        // last, so that it covers the whole run.
        issue.endTick = run.last().endTick();
        song.issues.append(std::move(issue));
    }
}

void TimingRules::checkVelocity(SongValidationContext &song, const TrackValidationContext &track, qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    // Only velocities below 1 are reported. The first suggestion sets 100, which clears this
    // condition, so the issue does not return after it is applied.
    if (note.velocity >= 1)
        return;
    IssueTextMemo &texts = song.texts;
    song.issues.append(makeIssue(
        Category::ghostVelocity, Severity::warning, track.trackIndex, note.tick, note.id,
        texts.text(Slot::velocityMessage, [] { return tr(QStringLiteral("velocity 0 の音符（合成では歌われます）")); }),
        texts.text(Slot::velocityDetail,
                   [] {
                       return tr(QStringLiteral("velocity（音の強さ）は NEUTRINO へ渡らないため、この音も歌詞どおりに歌われます。元のソフトで鳴らさない音だった時は、休符にしてください。"));
                   }),
        {Suggestion{texts.text(Slot::velocityKeepLabel,
                               [] { return tr(QStringLiteral("このまま歌わせる（velocity を 100 にする）")); }),
                    Action::setVelocity(100)},
         Suggestion{texts.text(Slot::restLabel, [] { return tr(QStringLiteral("休符にする")); }), Action::removeNote()}}));
}

void TimingRules::checkSlurRepeat(SongValidationContext &song, const TrackValidationContext &track, qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    // The last note has no successor, so a slur set on it is ignored. This test also guards the
    // access to index + 1 below.
    if (!note.slurToNext || index + 1 >= track.sortedNotes.size())
        return;
    const NoteEvent &next = track.sortedNotes[index + 1];
    const QString lyric = RulePredicates::trimmedLyric(note.lyric);
    const QString nextLyric = RulePredicates::trimmedLyric(next.lyric);
    // Both lyrics are compared after trimming, so surrounding spaces do not hide a repeat. Two
    // empty lyrics are equal too, but are not reported here.
    if (lyric.isEmpty() || nextLyric != lyric)
        return;
    QList<Suggestion> fixes;
    // When no vowel can be found the issue is still raised, just without a suggestion.
    if (const auto vowel = LyricSyllables::lastVowel(lyric))
        fixes.append(Suggestion{localizedFormat(QStringLiteral("継続側を母音「%@」にする"), *vowel),
                                Action::setLyric(*vowel)});
    // The issue is attached to the following note, not to the one that carries the slur, because
    // the repeated lyric to be replaced is there.
    song.issues.append(makeIssue(
        Category::tieLyricDup, Severity::warning, track.trackIndex, next.tick, next.id,
        localizedFormat(QStringLiteral("スラー継続で歌詞が重複「%@」"), nextLyric),
        tr(QStringLiteral("スラー/タイで繋がる続きの音符に同じ音節が入っています。二重発音になるため、継続側は前の母音にして1音を伸ばす形にしてください。")),
        fixes));
}

} // namespace orvel
