/*
 * Gives a note at most one issue, chosen by the class of characters its lyric holds. The verdict
 * picks a draft of category, texts and fixes; lyrics with invisible characters or only kana have
 * drafting functions of their own, and only the kana one may decide that there is nothing to
 * report. The last step adds the note's track, tick and id, settles the severity and stretches the
 * issue over a run of "ー". Texts that depend on nothing but the lyric or its consequence go
 * through the song's text memo, the rest are built each time.
 */
#include "validation/lyric_class_issue.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/unicode_text.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_character_verdict.h"
#include "lyrics/lyric_syllables.h"
#include "lyrics/lyric_text.h"
#include "validation/issue_texts.h"
#include "validation/lyric_suggestions.h"
#include "validation/note_scans.h"
#include "validation/syllable_split.h"
#include "validation/whole_song_failure.h"

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;
using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;
using Kind = LyricReadability::Kind;
using Slot = IssueTextMemo::Slot;

using localized_text::tr;

// This and the next two functions return untranslated keys. Callers pass them through tr at each
// use, because a translation held in a static would stay in the language of the first call.
const QString &symbolsOnlyDetail()
{
    static const QString text = QStringLiteral("記号だけの歌詞です。何の音かを決められないため、「歌詞と音符を自動で直す」では外しません。前の音を伸ばす時は「ー」に、歌わない音は休符にしてください。");
    return text;
}

const QString &removableMarksLine()
{
    static const QString text = QStringLiteral("「歌詞と音符を自動で直す」の「記号（! ? 。 、 鉤括弧 …）を歌詞から消す」で外せます。");
    return text;
}

const QString &vowelDropLine()
{
    static const QString text = QStringLiteral("母音脱落「’」は、仮名が2つ以上ある音符の中で、子音のある仮名の後ろに付けた時だけ効きます（例「す’き」は s k i と歌います）。この位置では NEUTRINO が読み飛ばすため、外しても歌は変わりません。");
    return text;
}

// A partly readable text passes, so a fix built on this test may still leave some characters that
// are not sung.
bool isReadableEnough(const QString &text)
{
    const Kind kind = LyricAnalysis::lyricReadability(text).kind();
    return kind != Kind::Empty && kind != Kind::Unreadable;
}

bool containsSetLyric(const QList<Suggestion> &fixes, const QString &text)
{
    return NoteScans::containsSetLyric(fixes, text);
}

// An issue before it is tied to its note.
struct Draft
{
    Category category;
    QString message;
    QString detail;
    QList<Suggestion> fixes;
    // Empty means that the severity from the note's facts applies.
    std::optional<Severity> severity;
};

// Warns that taking the first fix leads to another issue. If it sets "さくら", three syllables land
// in one note and the multi-syllable warning follows, so the text says so in advance. Empty when
// there is no fix, no kanji, a first fix that does not set a lyric, or fewer than two syllables.
QString kanjiNote(const NoteLyricFacts &f)
{
    if (f.baseFixes.isEmpty() || !LyricCharacterClasses::containsKanji(f.lyric))
        return {};
    const auto *set = f.baseFixes.first().action.as<SuggestionAction::SetLyric>();
    if (!set)
        return {};
    const qsizetype k = LyricSyllables::syllables(set->lyric).size();
    if (k < 2)
        return {};
    return QLatin1Char('\n')
           + localizedFormat(QStringLiteral("「%@」にすると、1つの音符に %d 音節が入ります。そのあと出る「1つの音符に何音も入っている」の行の釦で、音節ごとに音符を分けられます（つないで歌わせる時は、そのままで構いません）。"),
                             set->lyric, static_cast<long long>(k));
}

// Adds the lyric without its ineffective marks after the fixes already present. It is left out
// when nothing remains, nothing changed, the rest cannot be read, or the same lyric is already
// offered.
QList<Suggestion> withCleanedLyric(const NoteLyricFacts &f)
{
    QList<Suggestion> fixes = f.baseFixes;
    const QString cleaned = SyllableSplit::removingIneffectiveMarks(f.lyric);
    if (!cleaned.isEmpty() && cleaned != f.lyric && isReadableEnough(cleaned) && !containsSetLyric(fixes, cleaned))
        fixes.append(LyricSuggestions::setLyricSuggestion(cleaned));
    return fixes;
}

Draft invisibleDraft(const NoteLyricFacts &f)
{
    QStringList codes;
    std::u32string invalid;
    for (char32_t scalar : UnicodeText::scalars(f.lyric)) {
        // Each character is kept once, in order of first appearance, so a lyric with U+0001 in two
        // places names its code a single time.
        if (LyricCharacterClasses::isXMLInvalidScalar(scalar) && invalid.find(scalar) == std::u32string::npos)
            invalid.push_back(scalar);
    }
    const QString codeText = NoteScans::scalarCodeLabels(UnicodeText::fromScalars(invalid)).join(QStringLiteral("・"));
    QString cleaned = f.lyric;
    if (LyricCharacterClasses::containsXMLInvalidCharacters(cleaned))
        cleaned = LyricText::removingXMLInvalidCharacters(cleaned);
    // Trimmed after the removal, because a space next to a control character reaches the edge of
    // the text only once that character is gone.
    cleaned = UnicodeText::trimmedOfWhitespace(cleaned);
    Draft d{Category::emojiControl, localizedFormat(QStringLiteral("歌詞「%@」に見えない制御文字"), f.shown), {}, f.baseFixes,
            std::nullopt};
    if (cleaned.isEmpty()) {
        d.detail = localizedFormat(QStringLiteral("歌詞が見えない制御文字（%@）だけです。書き出しでは外すので、歌詞の無い音になります。歌詞を入力するか、この音を休符にしてください。"), codeText);
        // Offers a rest or leaving the note for a lyric to be typed, but only if the facts brought
        // no fix. Being two suggestions, they also keep the issue out of the bulk fix, which takes
        // exactly one.
        if (d.fixes.isEmpty())
            d.fixes = {Suggestion{tr(QStringLiteral("休符にする")), Action::removeNote()},
                       Suggestion{tr(QStringLiteral("このまま（歌詞を入れる）")), Action::keepAsIs()}};
    } else {
        d.detail = localizedFormat(QStringLiteral("目に見えない制御文字（%@）が入っています。書き出しでは外すので、歌う中身は変わりません。「歌詞と音符を自動で直す」の「歌詞の絵文字と目に見えない字を消す」でも外せます。"), codeText);
        // Put in front of the other fixes, since it leaves what is sung unchanged.
        if (isReadableEnough(cleaned) && !containsSetLyric(d.fixes, cleaned))
            d.fixes.prepend(LyricSuggestions::setLyricSuggestion(cleaned));
    }
    d.detail += f.consequence;
    return d;
}

// The tests run from the gravest to the mildest: the two gate kinds and an unreadable lyric are
// errors and return at once, and only a lyric past all of them is looked at for several syllables
// in one note.
std::optional<Draft> kanaOnlyDraft(const SongValidationContext &song, const TrackValidationContext &track,
                                   const NoteLyricFacts &f)
{
    const auto position = [&] { return song.ruler.positionLabel(f.note->tick); };
    if (f.kind == SynthesisGateKind::macronAfterRest) {
        // Length of the run of "ー". Below 2 the message leaves the number out; a run of 3 is
        // reported as 3 notes.
        const long long r = f.run.size();
        // If the previous note ends exactly where this one starts, say both at tick 960, no rest
        // lies between them and its lyric is the cause. Any other distance, or no previous note,
        // gets the wording about a rest.
        const bool afterUnreadable = f.previous && f.previous->endTick() == f.note->tick;
        Draft d{Category::standaloneSpecial, {}, {}, f.baseFixes, Severity::error};
        if (afterUnreadable) {
            d.message = r < 2 ? localizedFormat(QStringLiteral("読めない歌詞の後の「ー」（%@）"), position())
                              : localizedFormat(QStringLiteral("読めない歌詞の後の「ー」が %d 音続いています（%@）"), r, position());
            d.detail = WholeSongFailureText::explanation(WholeSongFailure::macronAfterUnreadable);
        } else {
            d.message = r < 2 ? localizedFormat(QStringLiteral("休符の後の「ー」（%@）"), position())
                              : localizedFormat(QStringLiteral("休符の後の「ー」が %d 音続いています（%@）"), r, position());
            d.detail = WholeSongFailureText::explanation(WholeSongFailure::macronAfterRest);
        }
        return d;
    }
    if (f.kind == SynthesisGateKind::afterStrandedSokuon)
        return Draft{Category::standaloneSpecial,
                     localizedFormat(QStringLiteral("句の頭の「っ」に続く「%@」（%@）"), f.shown, position()),
                     WholeSongFailureText::explanation(WholeSongFailure::strandedSokuon), f.baseFixes, Severity::error};
    const Kind readability = f.readability.kind();
    IssueTextMemo &texts = song.texts;
    // Asked of sung notes only; an unsung note with such a lyric goes on to the tests below.
    if (f.sung && (readability == Kind::Empty || readability == Kind::Unreadable))
        return Draft{Category::invalidLyricChars,
                     texts.text(Slot::unreadableMessage, f.lyric,
                                [&] { return localizedFormat(QStringLiteral("NEUTRINO が読めない歌詞「%@」"), f.shown); }),
                     texts.text(Slot::unreadableDetail,
                                [] { return WholeSongFailureText::explanation(WholeSongFailure::unreadableLyric); }),
                     f.baseFixes, Severity::error};
    // Notes in this set and lyrics that drop a vowel get no syllable issue, however many syllables
    // they count.
    if (song.splitNoticeNoteIDs.contains(f.note->id) || f.lyricFacts->trimmedDropsAVowel)
        return std::nullopt;
    const qsizetype k = f.lyricFacts->trimmedSyllables;
    if (k < 2)
        return std::nullopt;
    QList<Suggestion> fixes = SyllableSplit::syllableSplitSuggestion(*f.note, track.trackIndex);
    // Keeping the note as it is makes sense only beside a split. Alone it would be the single
    // suggestion of a note's issue and so count as a bulk fix candidate; together with a split it
    // keeps the issue out.
    if (!fixes.isEmpty())
        fixes.append(Suggestion{texts.text(Slot::keepLabel, [] { return tr(QStringLiteral("このまま")); }),
                                Action::keepAsIs()});
    return Draft{Category::multiSyllable,
                 texts.text(Slot::multiSyllableMessage, f.lyric,
                            [&] {
                                // The count comes from the same trimmed lyric facts as the lyric,
                                // so keying this text by the lyric is enough.
                                return localizedFormat(QStringLiteral("1つの音符に何音も入っている「%@」（%d 音節）"),
                                                       f.shown, static_cast<long long>(k));
                            }),
                 texts.text(Slot::multiSyllableDetail,
                            [] {
                                return tr(QStringLiteral("1つの音符に複数の音節があると、NEUTRINO は区切らずに繋いで歌う傾向があります（二重母音と「母音＋ん」は、1つの音符にまとめる書き方ゆえ対象外です）。"))
                                       + QLatin1Char('\n')
                                       + tr(QStringLiteral("音節ごとに歌わせる時は、音符を音節ごとに分けてください。「歌詞と音符を自動で直す」の「1つの音符に入った何音かを、1音ずつの音符に分ける」でも分けられます。つないで歌わせる時は、このままで構いません。"));
                            }),
                 fixes, Severity::warning};
}

// A case either returns its own draft or breaks to the symbols-only draft at the end.
std::optional<Draft> classDraft(const SongValidationContext &song, const TrackValidationContext &track,
                                const NoteLyricFacts &f)
{
    // Only marks and punctuation need the grapheme scan of this test.
    const auto symbolsOnly = [&] { return LyricCharacterClasses::isPunctuationOnly(f.lyric); };
    IssueTextMemo &texts = song.texts;
    // A message names the lyric only; a detail adds the lyric's consequence
    // to a fixed explanation.
    const auto message = [&](Slot slot, const QString &format) {
        // Keyed by the lyric alone, so a text that also names a bar position does not belong here:
        // a second note with the same lyric could be shown the first one's position. The messages
        // with positions are formatted directly for that reason.
        return texts.text(slot, f.lyric, [&] { return localizedFormat(format, f.shown); });
    };
    const auto detail = [&](Slot slot, const QString &explanation) {
        return texts.text(slot, f.consequence, [&] { return tr(explanation) + f.consequence; });
    };
    switch (f.lyricFacts->trimmedVerdict) {
    case LyricCharacterVerdict::UtauMark:
        return Draft{Category::utauResidue,
                     message(Slot::utauMessage, QStringLiteral("UTAU の印が歌詞に入っています「%@」")),
                     detail(Slot::utauDetail,
                            QStringLiteral("UTAU で使う印（休符の「R」・声の強さの「強」「弱」・「%」）は、歌詞ではありません。取り除いてください。")),
                     f.baseFixes, std::nullopt};
    case LyricCharacterVerdict::LatinOrDigit:
        return Draft{Category::mixedDigits, message(Slot::latinMessage, QStringLiteral("歌詞に数字・英字「%@」")),
                     detail(Slot::latinDetail,
                            QStringLiteral("NEUTRINO は ASCII 文字を発音できません。ひらがなに置き換えてください（例「1番」→「いちばん」）。")),
                     f.baseFixes, std::nullopt};
    case LyricCharacterVerdict::OtherCharacter: {
        const QString explanation =
            QStringLiteral("ローマ字や漢字は NEUTRINO で読めません。ひらがな or カタカナへ変換してください。");
        const QString note = kanjiNote(f);
        // The added line depends on the suggested fix, which the memo's key does not cover. A
        // detail that has it is therefore put together directly, and only the plain one goes
        // through the memo.
        return Draft{Category::invalidLyricChars,
                     message(Slot::otherCharacterMessage, QStringLiteral("歌詞「%@」に非ひらがな/カタカナ文字")),
                     note.isEmpty() ? detail(Slot::otherCharacterDetail, explanation)
                                    : tr(explanation) + f.consequence + note,
                     f.baseFixes, std::nullopt};
    }
    case LyricCharacterVerdict::FalsettoOrVowelDrop:
        if (symbolsOnly())
            break;
        // Tested before the vowel-drop mark, so a lyric with both marks is reported for "※" and
        // mentions the other in an extra line.
        if (f.lyric.contains(QStringLiteral("※"))) {
            QString detail = IssueTexts::runOn(
                tr(QStringLiteral("ファルセット「※」は CeVIO・VoiSona の記号で、NEUTRINO では効きません。")),
                tr(removableMarksLine()));
            // One false entry means at least one "’" stands where it has no effect. In "す’き" the
            // mark works, so on its own it adds no line.
            if (LyricAnalysis::vowelDropMarkChecks(f.lyric).contains(false))
                detail += QLatin1Char('\n') + tr(vowelDropLine());
            return Draft{Category::symbols,
                         localizedFormat(QStringLiteral("歌詞「%@」に CeVIO・VoiSona のファルセットの記号「※」"), f.shown),
                         detail + f.consequence, withCleanedLyric(f), std::nullopt};
        }
        // Without "※" the verdict leaves the vowel-drop mark as the subject, and the detail opens
        // with its explanation.
        return Draft{Category::symbols, localizedFormat(QStringLiteral("歌詞「%@」の母音脱落「’」は、この位置では効きません"), f.shown),
                     tr(vowelDropLine()) + QLatin1Char('\n') + tr(removableMarksLine()) + f.consequence,
                     withCleanedLyric(f), std::nullopt};
    case LyricCharacterVerdict::Punctuation:
        if (symbolsOnly())
            break;
        return Draft{Category::symbols, message(Slot::punctuationMessage, QStringLiteral("歌詞に記号「%@」")),
                     detail(Slot::punctuationDetail,
                            QStringLiteral("記号は NEUTRINO で発音されません。「歌詞と音符を自動で直す」で除去できます。")),
                     f.baseFixes, std::nullopt};
    case LyricCharacterVerdict::InvisibleOnly:
        return invisibleDraft(f);
    case LyricCharacterVerdict::KanaOnly:
        return kanaOnlyDraft(song, track, f);
    }
    // Shared end for lyrics made of symbols alone, whichever of the two verdicts above broke out
    // of the switch.
    return Draft{Category::symbols, message(Slot::symbolsOnlyMessage, QStringLiteral("記号だけの歌詞「%@」")),
                 detail(Slot::symbolsOnlyDetail, symbolsOnlyDetail()), f.baseFixes, std::nullopt};
}

} // namespace

std::optional<ValidationIssue> LyricClassIssue::make(const SongValidationContext &song,
                                                     const TrackValidationContext &track, const NoteLyricFacts &f)
{
    const std::optional<Draft> draft = classDraft(song, track, f);
    if (!draft)
        return std::nullopt;
    // Drafts for kana-only lyrics bring their own severity; the others leave it to the facts.
    ValidationIssue issue = makeIssue(draft->category, draft->severity.value_or(f.severity), track.trackIndex,
                                      f.note->tick, f.note->id, draft->message, draft->detail, draft->fixes);
    // A run of "ー" is one issue that reaches from this note to the end of the last note in the
    // run. The kind is tested too, because the note after a stranded "っ" shares the category but
    // covers no run. A single "ー" keeps no end tick.
    if (draft->category == Category::standaloneSpecial && f.kind == SynthesisGateKind::macronAfterRest
        && f.run.size() >= 2) {
        // The run holds note ids, so the last one is looked up among the sung notes; if it is not
        // found, the issue names its start only.
        const qsizetype last = track.sungIndex.value(f.run.last(), -1);
        if (last >= 0)
            issue.endTick = track.sungNotes[last].endTick();
    }
    return issue;
}

} // namespace orvel
