#include "validation/lyric_rules.h"

#include "base/app_language.h"
#include "lyrics/kana_conversion.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_text.h"
#include "validation/import_notice_issues.h"
#include "validation/lyric_class_issue.h"
#include "validation/lyric_suggestions.h"
#include "validation/note_scans.h"
#include "validation/rule_predicates.h"
#include "validation/syllable_split.h"
#include "validation/whole_song_failure.h"

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;
using Kind = LyricReadability::Kind;
using Slot = IssueTextMemo::Slot;

QString partlyReadableText(const LyricReadability &r)
{
    return QLatin1Char('\n')
           + localizedFormat(QStringLiteral("NEUTRINO は「%@」だけを歌い、後ろの「%@」は読みません（曲は歌えます）。"),
                             LyricText::revealingInvisibleCharacters(r.read()),
                             LyricText::revealingInvisibleCharacters(r.rest()));
}

bool previousSings(const TrackValidationContext &track, const NoteEvent *p)
{
    return p && !RulePredicates::trimmedLyric(p->lyric).isEmpty() && !track.kindOf(p->id)
           && !LyricAnalysis::isSokuonOnly(p->lyric);
}

bool runContinues(const TrackValidationContext &track, const NoteLyricFacts &f)
{
    return f.kind == SynthesisGateKind::macronAfterRest && f.previous && f.previous->endTick() == f.note->tick
           && track.kindOf(f.previous->id) == SynthesisGateKind::macronAfterRest
           && LyricAnalysis::isChouonOnly(f.previous->lyric);
}

QList<QUuid> macronRun(const TrackValidationContext &track, const NoteEvent &note)
{
    const qsizetype j = track.sungIndex.value(note.id, -1);
    if (j < 0)
        return {};
    QList<QUuid> run{note.id};
    for (qsizetype m = j + 1; m < track.sungNotes.size(); ++m) {
        const NoteEvent &next = track.sungNotes[m];
        if (next.tick != track.sungNotes[m - 1].endTick() || track.kindOf(next.id) != SynthesisGateKind::macronAfterRest
            || !LyricAnalysis::isChouonOnly(next.lyric))
            break;
        run.append(next.id);
    }
    return run;
}

// Step 2 of the lyric check: how grave, what it costs, and the base fixes.
void gradeNote(const SongValidationContext &song, const TrackValidationContext &track, NoteLyricFacts &f)
{
    if (!f.sung)
        return;
    const auto unreadable = [&] {
        return song.texts.text(Slot::unreadableConsequence, [] {
            return QLatin1Char('\n') + WholeSongFailureText::explanation(WholeSongFailure::unreadableLyric);
        });
    };
    const auto partlyReadable = [&] {
        return song.texts.text(Slot::partlyReadableConsequence, f.lyric,
                               [&] { return partlyReadableText(f.readability); });
    };
    const bool partly = f.readability.kind() == Kind::PartlyReadable;
    if (f.kind == SynthesisGateKind::afterStrandedSokuon) {
        f.severity = ValidationIssue::Severity::error;
        f.baseFixes = {Suggestion{AppLanguage::shared().localized(QStringLiteral("休符にする")), Action::removeNote()}};
        f.consequence = partly ? partlyReadable() : unreadable();
        return;
    }
    const bool fatal = f.kind == SynthesisGateKind::macronAfterRest || f.readability.kind() == Kind::Empty
                       || f.readability.kind() == Kind::Unreadable;
    f.severity = fatal ? ValidationIssue::Severity::error : ValidationIssue::Severity::warning;
    if (f.kind == SynthesisGateKind::macronAfterRest && !runContinues(track, f))
        f.run = macronRun(track, *f.note);
    // Built from the note, not assigned: a default note draws a random id.
    const LyricSuggestions::Input input{.note = *f.note,
                                        .lyric = f.lyric,
                                        .readability = f.readability,
                                        .previous = f.previous ? std::optional(*f.previous) : std::nullopt,
                                        .joinTolerance = song.linkLimit(),
                                        .isMacronAfterRest = f.kind == SynthesisGateKind::macronAfterRest,
                                        .previousSings = previousSings(track, f.previous),
                                        .restRun = f.run};
    f.baseFixes = LyricSuggestions::lyricSuggestions(input);
    if (partly)
        f.consequence = partlyReadable();
    else if (fatal)
        f.consequence = unreadable();
}

} // namespace

void LyricRules::checkPhonemeLyrics(SongValidationContext &song, const TrackValidationContext &track)
{
    const QList<NoteEvent> written = RulePredicates::notesWithPhonemeLyrics(track.sortedNotes);
    if (written.isEmpty())
        return;
    const QList<NoteLyricEdit> edits = NoteScans::kanaEditsForPhonemeLyrics(written);
    QSet<QUuid> converted;
    for (const NoteLyricEdit &edit : edits)
        converted.insert(edit.id);
    QList<Suggestion> fixes;
    if (!edits.isEmpty()) {
        const NoteEvent &example = *std::find_if(written.cbegin(), written.cend(),
                                                 [&](const NoteEvent &n) { return n.id == edits.first().id; });
        fixes.append(Suggestion{localizedFormat(QStringLiteral("仮名へ写せる %d 音を直す（例「%@」→「%@」）"),
                                                static_cast<long long>(edits.size()), example.lyric, edits.first().lyric),
                                Action::setLyrics(edits)});
    }
    const QList<NoteEvent> unconverted = RulePredicates::notesExcluding(written, converted);
    const Suggestion keep{AppLanguage::shared().localized(QStringLiteral("このまま（歌詞を直す）")), Action::keepAsIs()};
    if (!unconverted.isEmpty()) {
        QList<QUuid> ids;
        for (const NoteEvent &note : unconverted)
            ids.append(note.id);
        fixes.append(Suggestion{localizedFormat(QStringLiteral("仮名へ写せない %d 音を休符にする（例「%@」）"),
                                                static_cast<long long>(unconverted.size()), unconverted.first().lyric),
                                Action::removeNotes(ids)});
        fixes.append(keep);
    }
    QSet<QUuid> foreign;
    for (const ImportNotice &notice :
         RulePredicates::svpForeignVoiceGroupNotices(song.document.importNotices, track.trackIndex))
        foreign.unite(notice.referencedNoteIDs());
    const bool anyForeign = std::any_of(written.cbegin(), written.cend(),
                                        [&](const NoteEvent &n) { return foreign.contains(n.id); });
    if (anyForeign && fixes.size() == 1)
        fixes.append(keep);
    QList<ImportNoticeIssues::PlaceEntry> places;
    for (const NoteEvent &note : written)
        places.append({note.tick, note.lyric});
    const QString detail =
        AppLanguage::shared().localized(QStringLiteral("音素（発音記号）で入力された歌詞は、NEUTRINO では読めません。仮名の歌詞に入れ直してください。"))
        + QLatin1Char('\n') + ImportNoticeIssues::placesListText(places, song.ruler, 100, false);
    const QString message = localizedFormat(QStringLiteral("%dトラック：音素で書かれた歌詞が %d 音あります（例「%@」）"),
                                            static_cast<long long>(track.trackIndex) + 1,
                                            static_cast<long long>(written.size()), written.first().lyric);
    ValidationIssue issue = makeIssue(ValidationIssue::Category::invalidLyricChars, ValidationIssue::Severity::error,
                                      track.trackIndex, written.first().tick, written.first().id, message, detail, fixes);
    if (written.size() >= 2)
        issue.endTick = written.last().endTick();
    for (const NoteEvent &note : written)
        issue.jumpPlaces.append({note.tick, note.id});
    song.issues.append(std::move(issue));
}

void LyricRules::checkNote(SongValidationContext &song, const TrackValidationContext &track, qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    const LyricFactsMemo::Facts &facts = track.lyricOf(index);
    NoteLyricFacts f;
    f.note = &note;
    f.lyricFacts = &facts;
    f.lyric = facts.trimmed;
    if (f.lyric.isEmpty() || note.lyricIsSourcePhonemes())
        return;
    f.shown = facts.trimmedShown;
    f.readability = facts.trimmedReadability;
    f.sung = track.isSung(index);
    f.kind = track.kindOf(note.id);
    if (f.sung)
        f.previous = track.previousSungNote(index);
    gradeNote(song, track, f);
    if (runContinues(track, f))
        return;
    const Kind readability = f.readability.kind();
    const int phonemes =
        f.sung && readability != Kind::Empty && readability != Kind::Unreadable ? facts.trimmedPhonemeCount : 0;
    if (phonemes >= 9) {
        const QString message = song.texts.text(Slot::tooManyPhonemesMessage, f.lyric, [&] {
            return localizedFormat(QStringLiteral("1音符に音素が %d 個「%@」（NEUTRINO は8個まで）"),
                                   static_cast<long long>(phonemes), f.shown);
        });
        const QString detail = song.texts.text(Slot::tooManyPhonemesDetail, [] {
            return WholeSongFailureText::explanation(WholeSongFailure::tooManyPhonemes);
        });
        song.issues.append(makeIssue(ValidationIssue::Category::multiSyllable, ValidationIssue::Severity::error,
                                     track.trackIndex, note.tick, note.id, message, detail,
                                     SyllableSplit::syllableSplitSuggestion(note, track.trackIndex)));
        return;
    }
    if (auto issue = LyricClassIssue::make(song, track, f))
        song.issues.append(std::move(*issue));
}

} // namespace orvel
