/*
 * Checks a track for notes outside the singable range, notes past the bar limit of the export and
 * phrases that run too long without a rest or breath, and adds an issue with message, detail and
 * any fixes to the song's list. The two pitch checks share the track's list of out-of-range notes
 * and depend on order: the check for notes that stop NEUTRINO reports its notes as an error and
 * then takes them off that list, so the wider range check run after it warns only about the rest.
 * The other two checks read the track without changing it.
 */
#include "validation/range_rules.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/localized_text.h"
#include "validation/export_preparation.h"
#include "validation/import_notice_issues.h"
#include "validation/issue_texts.h"
#include "validation/note_scans.h"
#include "validation/rule_predicates.h"
#include "validation/sung_note_checks.h"
#include "validation/validation_helpers.h"
#include "validation/whole_song_failure.h"

#include <algorithm>
#include <map>

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;
using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;

using localized_text::tr;

// Keeps the order of the notes, so a fix names its notes in the same order as the list it was
// built from.
QList<QUuid> idsOf(const QList<NoteEvent> &notes)
{
    QList<QUuid> ids;
    for (const NoteEvent &note : notes)
        ids.append(note.id);
    return ids;
}

// Repacks tick and text pairs as the entry type that the place list takes, keeping their order.
QList<ImportNoticeIssues::PlaceEntry> placeEntries(const QList<std::pair<int64_t, QString>> &texts)
{
    QList<ImportNoticeIssues::PlaceEntry> entries;
    for (const auto &[tick, text] : texts)
        entries.append({tick, text});
    return entries;
}

bool isDefaultRange(const VoiceRange::Range &range)
{
    // A range counts as the default when it names no voice, or names one that neither came from a
    // model nor is built in. The built-in lookup uses the upper-case name, so the case of the
    // voice name does not matter.
    return range.voice.isEmpty() || (!range.fromModel && !VoiceRange::builtInRanges().contains(range.voice.toUpper()));
}

QList<Suggestion> outOfRangeFixes(const TrackValidationContext &track, const QList<NoteEvent> &above,
                                  const QList<NoteEvent> &below, qsizetype total)
{
    // With misses on one side only, the whole track may move by an octave; with misses on both
    // sides such a move would push one side further out, so each side gets its own fix.
    const int64_t low = track.voiceRange.low;
    const int64_t high = track.voiceRange.high;
    QList<Suggestion> fixes;
    const auto wholeTrack = [&](int64_t shift, const QString &format) {
        // The count after the shift covers all sung notes, because notes that fit now may fall
        // out. With 5 notes outside, a shift that leaves 2 is offered and one that leaves 5 is
        // not.
        const int64_t after = ValidationHelpers::countNotesOutOfRange(shift, track.sungNotes, low, high);
        if (after < total)
            fixes.append(Suggestion{localizedFormat(format, static_cast<long long>(total), static_cast<long long>(after)),
                                    Action::transposeNotes(idsOf(track.sortedNotes), shift)});
    };
    // No low notes means that every miss is too high, so down is the only useful direction.
    if (below.isEmpty())
        wholeTrack(-12, QStringLiteral("トラックごとオクターブ下げる（外れる音 %d → %d）"));
    else if (above.isEmpty())
        wholeTrack(12, QStringLiteral("トラックごとオクターブ上げる（外れる音 %d → %d）"));
    else {
        // Each fix moves all notes of its side, but is offered only if at least one of them lands
        // inside the range; the label shows both numbers.
        const qsizetype down = RulePredicates::notesFittingOctaveDown(above, low, high).size();
        const qsizetype up = RulePredicates::notesFittingOctaveUp(below, low, high).size();
        if (down >= 1)
            fixes.append(Suggestion{localizedFormat(QStringLiteral("高すぎる音 %d 個だけオクターブ下げる（範囲に入る音 %d）"),
                                                    static_cast<long long>(above.size()), static_cast<long long>(down)),
                                    Action::transposeNotes(idsOf(above), -12)});
        if (up >= 1)
            fixes.append(Suggestion{localizedFormat(QStringLiteral("低すぎる音 %d 個だけオクターブ上げる（範囲に入る音 %d）"),
                                                    static_cast<long long>(below.size()), static_cast<long long>(up)),
                                    Action::transposeNotes(idsOf(below), 12)});
    }
    // Keeping the notes as they are is offered only beside a real fix. An empty result is
    // meaningful: the caller then adds advice for moving the notes by hand.
    if (!fixes.isEmpty())
        fixes.append(Suggestion{tr(QStringLiteral("このまま")), Action::keepAsIs()});
    return fixes;
}

} // namespace

void RangeRules::checkTooLow(SongValidationContext &song, TrackValidationContext &track)
{
    const QList<NoteEvent> tooLow = RulePredicates::notesBelowMinimumPitch(track.outOfRangeNotes);
    if (tooLow.isEmpty())
        return;
    const VoiceRange::Range &range = track.voiceRange;
    // Notes are grouped by the shift they need, since one transpose action carries a single shift.
    // The map is ordered, so the actions come out from the smallest shift to the largest.
    std::map<int64_t, QList<QUuid>> byShift;
    for (const NoteEvent &note : tooLow) {
        // Adding 11 before the division rounds up to whole octaves. With a low end of 41, pitch 20
        // is 21 short: 32 / 12 gives 2 octaves, and the note lands on 44. The minimum of 1 covers
        // a range whose low end is at or below the note, where the division would give no shift.
        // Saturating arithmetic keeps extreme pitches from overflowing.
        const int64_t octaves = std::max<int64_t>(1, saturatingAdd(saturatingSub(range.low, note.pitch), 11) / 12);
        byShift[saturatingMul(octaves, 12)].append(note.id);
    }
    QList<Action> transposes;
    for (const auto &entry : byShift)
        transposes.append(SungNoteChecks::transposeAction(entry.first, byShift));
    const long long count = tooLow.size();
    const QList<Suggestion> fixes{
        Suggestion{localizedFormat(QStringLiteral("低すぎる音 %d 個をオクターブ上げて歌える範囲へ移す"), count),
                   transposes.size() == 1 ? transposes.first() : Action::sequence(transposes)},
        Suggestion{localizedFormat(QStringLiteral("低すぎる音 %d 個を休符にする"), count), Action::removeNotes(idsOf(tooLow))}};
    QList<ImportNoticeIssues::PlaceEntry> places;
    for (const NoteEvent &note : tooLow)
        places.append({note.tick, note.pitchName()});
    const QString detail =
        IssueTexts::runOn(WholeSongFailureText::explanation(WholeSongFailure::pitchTooLow),
                          localizedFormat(QStringLiteral("音を %@ 以上へ動かしてください（歌える範囲は %@〜%@ です）。"),
                                          RulePredicates::pitchName(RulePredicates::minimumPitch),
                                          RulePredicates::pitchName(range.low), RulePredicates::pitchName(range.high)))
        + QLatin1Char('\n') + ImportNoticeIssues::placesListText(places, song.ruler, 100, true);
    const QString message = localizedFormat(QStringLiteral("%dトラック：低すぎて NEUTRINO が止まる音が %d 音あります（%@）"),
                                            static_cast<long long>(track.trackIndex) + 1, count,
                                            IssueTexts::nameList(tooLow));
    ValidationIssue issue = makeIssue(Category::outOfRange, Severity::error, track.trackIndex, tooLow.first().tick,
                                      tooLow.first().id, message, detail, fixes);
    // The end is set only for two or more notes; a lone note is placed by its start tick and
    // identifier.
    if (tooLow.size() >= 2)
        issue.endTick = tooLow.last().endTick();
    for (const NoteEvent &note : tooLow)
        issue.jumpPlaces.append({note.tick, note.id});
    song.issues.append(std::move(issue));
    // Done last, and only after the issue is stored: otherwise the range check that follows would
    // warn about the same notes again. This is why the track is passed as non-const here.
    RulePredicates::removeNotesBelowMinimumPitch(track.outOfRangeNotes);
}

void RangeRules::checkOutOfRange(SongValidationContext &song, const TrackValidationContext &track)
{
    const QList<NoteEvent> &outside = track.outOfRangeNotes;
    if (outside.isEmpty())
        return;
    const VoiceRange::Range &range = track.voiceRange;
    const QList<NoteEvent> above = RulePredicates::notesAbove(outside, range.high);
    const QList<NoteEvent> below = RulePredicates::notesBelow(outside, range.low);
    // The fixes are needed before the texts, because the detail depends on whether there are any.
    const QList<Suggestion> fixes = outOfRangeFixes(track, above, below, outside.size());
    const bool isDefault = isDefaultRange(range);
    const long long trackNumber = static_cast<long long>(track.trackIndex) + 1;
    const long long count = outside.size();
    const QString lowName = RulePredicates::pitchName(range.low);
    const QString highName = RulePredicates::pitchName(range.high);
    // The default wording has its limits written into the text, while the other takes the voice
    // name and both limits from the range.
    const QString message =
        isDefault ? localizedFormat(QStringLiteral("%dトラック：歌声音域 C2..C6 の外の音が %d 音あります（%@）"), trackNumber,
                                    count, IssueTexts::nameList(outside))
                  : localizedFormat(QStringLiteral("%dトラック：%@ の歌える範囲（%@〜%@）の外の音が %d 音あります（%@）"),
                                    trackNumber, range.voice, lowName, highName, count, IssueTexts::nameList(outside));
    // At most eight places are spelled out and the rest only counted: 11 notes give eight labels
    // and a remainder of 3.
    QString places = localizedFormat(QStringLiteral("場所：%@"),
                                     NoteScans::notePlaceLabels(outside.mid(0, 8), song.ruler).join(QStringLiteral("・")));
    if (outside.size() > 8)
        places += localizedFormat(QStringLiteral("…ほか %d か所"), count - 8);
    QString detail;
    if (isDefault) {
        detail = tr(QStringLiteral("歌声音域 C2..C6 外。キャラクターによっては不自然な合成結果になります。"));
    } else {
        detail = tr(QStringLiteral("NEUTRINO は声ごとに歌える高さの範囲を持ち、外れた音は範囲の端の高さで歌います（2026-09-25 測定）。"));
        // The remark about quiet singing concerns low notes only, so it is left out when every
        // miss is too high.
        if (!below.isEmpty())
            detail += QLatin1Char('\n') + tr(QStringLiteral("範囲より低い音は、端の高さで小さく歌われます（2026-09-27 に NAKUMO で測定：C2 の母音の大きさは中央値 −37dB。範囲の中ほどの音は −18dB 前後、範囲の下の端 F2〜C3 は −23〜−32dB）。"));
    }
    // Without fixes to choose from, the detail itself has to tell the user what to do.
    if (fixes.isEmpty())
        detail += QLatin1Char('\n') + localizedFormat(QStringLiteral("直す時は、ピアノロールで音を歌える範囲（%@〜%@）へ動かしてください。範囲の端の高さで歌ってよければ、このままで構いません。"),
                                                      lowName, highName);
    detail += QLatin1Char('\n') + places;
    ValidationIssue issue = makeIssue(Category::outOfRange, Severity::warning, track.trackIndex, outside.first().tick,
                                      outside.first().id, message, detail, fixes);
    issue.endTick = outside.last().endTick();
    song.issues.append(std::move(issue));
}

void RangeRules::checkBarLimit(SongValidationContext &song, const TrackValidationContext &track)
{
    constexpr qsizetype listedPlaces = 100;
    // No result means nothing passes the limit. Otherwise the notes come in two groups: those that
    // cross the end of the last bar and lose their tail, and those that start after it and are not
    // sung at all.
    const auto excess = ExportPreparation::notesBeyondBarLimit(song.document, track.trackIndex, track.sungNotes);
    if (!excess)
        return;
    QList<NoteEvent> notes = excess->crossing + excess->startingAfter;
    if (notes.isEmpty())
        return;
    // The joined groups must be sorted before first() is used, as it supplies the position in the
    // message and the place of the issue.
    ValidationHelpers::sortNotesByTick(notes);
    const QString position = song.ruler.positionLabel(notes.first().tick);
    const long long trackNumber = static_cast<long long>(track.trackIndex) + 1;
    const long long after = excess->startingAfter.size();
    const long long crossing = excess->crossing.size();
    // The wording follows which group is empty. Both cannot be empty here, because that case has
    // already returned.
    QString message;
    if (crossing == 0)
        message = localizedFormat(QStringLiteral("%dトラック：2000 小節目より後ろの音 %d 個は、書き出せないため歌いません（最初は %@）"),
                                  trackNumber, after, position);
    else if (after == 0)
        message = localizedFormat(QStringLiteral("%dトラック：2000 小節目の終わりをまたぐ音 %d 個は、2000 小節目より後ろの部分を歌いません（%@）"),
                                  trackNumber, crossing, position);
    else
        message = localizedFormat(QStringLiteral("%dトラック：2000 小節目より後ろの音 %d 個は書き出せないため歌わず、2000 小節目の終わりをまたぐ音 %d 個は後ろの部分を歌いません（最初は %@）"),
                                  trackNumber, after, crossing, position);
    // The detail lists the first places with their lyrics and counts the rest.
    const QList<NoteEvent> listed = notes.first(std::min(notes.size(), listedPlaces));
    // The full count is passed beside the shortened list, so that notes past the first 100 can
    // still be counted in the text.
    const QString detail =
        tr(QStringLiteral("NEUTRINO へ渡す譜は 2000 小節までです。曲を途中で分けて別のファイルにするか、遠くの音をピアノロールで前へ移してください。"))
        + QLatin1Char('\n')
        + ImportNoticeIssues::placesListText(placeEntries(NoteScans::lyricTextsForMessages(listed)), notes.size(),
                                             song.ruler, false);
    ValidationIssue issue = makeIssue(Category::beyondExportLimit, Severity::error, track.trackIndex,
                                      notes.first().tick, notes.first().id, message, detail, {});
    if (notes.size() >= 2) {
        const QList<int64_t> ends = NoteScans::saturatingEndTicks(notes);
        // The largest end is searched for, since the note that starts last need not end last: a
        // long earlier note can reach beyond it.
        issue.endTick = *std::max_element(ends.cbegin(), ends.cend());
    }
    // Jump places stop at the same 100 notes as the detail, so the two lists agree.
    for (const NoteEvent &note : listed)
        issue.jumpPlaces.append({note.tick, note.id});
    song.issues.append(std::move(issue));
}

void RangeRules::checkLongPhrases(SongValidationContext &song, const TrackValidationContext &track)
{
    const QList<NoteEvent> &notes = track.sortedNotes;
    // Half a quarter note, an eighth, is the shortest gap that ends a phrase. At 480 ppq that is
    // 240 ticks: a gap of 239 carries the phrase on and 240 closes it.
    const int64_t restBreak = song.ppq() / 2;
    // Index of the first note of the open phrase; -1 means that none is open and the next note
    // starts one.
    qsizetype start = -1;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (start < 0)
            start = i;
        const bool last = i + 1 == notes.size();
        // The last note always closes its phrase, and testing for it first keeps i + 1 inside the
        // list. Overlapping notes give a negative gap and so carry on. A breath mark closes the
        // phrase even when the next note follows at once.
        if (!last && saturatingSub(notes[i + 1].tick, notes[i].endTick()) < restBreak && !notes[i].hasBreathAfter)
            continue;
        const NoteEvent &first = notes[start];
        const NoteEvent &end = notes[i];
        // Reset before the length test, so that a short phrase that is skipped below does not run
        // into the next one.
        start = -1;
        const double seconds = song.tempoTimeline.seconds(end.endTick()) - song.tempoTimeline.seconds(first.tick);
        // Exactly 8 seconds still passes. Written as a negation, the test also skips a length that
        // is NaN.
        if (!(seconds > 8.0))
            continue;
        // The end tick is exclusive, so the last bar is looked up one tick earlier. In 4/4 at 480
        // ppq, a phrase from 0 to 7680 ends where bar 5 begins, and tick 7679 correctly gives bar
        // 4. The maximum with the first tick keeps a phrase without length from reporting a bar
        // before its start.
        const QString detail = localizedFormat(
            QStringLiteral("%@小節目から%@小節目まで、休符・ブレスが無く約%@秒続いています。NEUTRINO は8秒超のフレーズで息切れしやすいので、途中に休符かブレスを入れてください。"),
            QString::number(song.ruler.barNumber(first.tick)),
            QString::number(song.ruler.barNumber(std::max(first.tick, saturatingSub(end.endTick(), 1)))),
            QString::number(seconds, 'f', 1));
        ValidationIssue issue = makeIssue(Category::phraseTooLong, Severity::warning, track.trackIndex, first.tick,
                                          first.id, localizedFormat(QStringLiteral("長いフレーズ（%.1f秒）"), seconds),
                                          detail, {});
        issue.endTick = end.endTick();
        song.issues.append(std::move(issue));
    }
}

} // namespace orvel
