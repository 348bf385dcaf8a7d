/*
 * Checks one note at a time for kana that cannot be sung as written and appends a warning to the
 * song's issues. The standalone check depends on the neighbours in the sorted notes, so it is
 * worked out for each note. The other two depend on the lyric alone, so their outcome is stored
 * with the lyric's facts and only turned into an issue per note. A fix is attached only where
 * there is a replacement text to offer.
 */
#include "validation/kana_placement_rules.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/text_map.h"
#include "base/text_set.h"
#include "base/unicode_text.h"
#include "lyrics/kana_phoneme_table.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"
#include "validation/issue_texts.h"
#include "validation/lyric_suggestions.h"
#include "validation/rule_predicates.h"

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Category = ValidationIssue::Category;

const TextSet &sokuonSet()
{
    static const TextSet set{QStringLiteral("っ"), QStringLiteral("ッ")};
    return set;
}

// Pairs each small kana with its full-size form by position in two strings: index 0 is "ぁ" and
// "あ", index 10 is "ゃ" and "や". A kana added to one string needs its partner at the same place in
// the other. Splitting on an empty separator yields single characters plus empty ends, which are
// skipped.
const TextMap<QString> &largeForms()
{
    static const TextMap<QString> table = [] {
        TextMap<QString> t;
        const QStringList small = QStringLiteral("ぁぃぅぇぉァィゥェォゃゅょャュョ").split(QString(), Qt::SkipEmptyParts);
        const QStringList large = QStringLiteral("あいうえおアイウエオやゆよヤユヨ").split(QString(), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < small.size(); ++i)
            t.insert(small[i], large[i]);
        return t;
    }();
    return table;
}

// "ー" has no full-size form and so is not in the table; it has to be tested apart.
bool isAttaching(const QString &lyric)
{
    return lyric == QStringLiteral("ー") || largeForms().contains(lyric);
}

void appendWarning(SongValidationContext &song, const TrackValidationContext &track, const NoteEvent &note,
                   Category category, const QString &message, const QString &detail, QList<Suggestion> fixes)
{
    song.issues.append(makeIssue(category, ValidationIssue::Severity::warning, track.trackIndex, note.tick, note.id,
                                 message, detail, std::move(fixes)));
}

// "っ" needs a sounding note soon after it. With a ppq of 480 the limit is 240 ticks: a gap of 239
// joins, 240 does not. Overlapping notes give a negative gap and count as joined. The last note
// has no follower and is never joined.
bool sokuonJoined(const SongValidationContext &song, const TrackValidationContext &track, qsizetype i)
{
    const QList<NoteEvent> &notes = track.sortedNotes;
    if (i + 1 >= notes.size())
        return false;
    const NoteEvent &next = notes[i + 1];
    // The floor of 1 matters for a ppq of 1, where the half rounds down to 0 and even notes that
    // touch, with a gap of 0, would count as apart.
    const int64_t limit = std::max<int64_t>(1, song.ppq() / 2);
    return saturatingSub(next.tick, notes[i].endTick()) < limit && LyricAnalysis::isSoundingLyric(next.lyric);
}

// Looks backwards for the sounding note that this one hangs on. A small kana must find it directly
// before itself, while "ー" may reach it through other "ー" notes: in "か", "ー", "ー" the third note
// passes the second and finds "か". The first note of the track has nothing before it and is not
// joined.
bool attachingJoined(const SongValidationContext &song, const TrackValidationContext &track, qsizetype i,
                     const QString &lyric)
{
    const QList<NoteEvent> &notes = track.sortedNotes;
    const int64_t limit = std::max<int64_t>(1, song.ppq() / 2);
    const NoteEvent *current = &notes[i];
    for (qsizetype j = i - 1; j >= 0; --j) {
        const NoteEvent &before = notes[j];
        // The gap is measured from the note last passed, not from the starting note, so a rest
        // anywhere in a chain of "ー" breaks it.
        if (saturatingSub(current->tick, before.endTick()) >= limit)
            return false;
        if (LyricAnalysis::isSoundingLyric(before.lyric))
            return true;
        if (lyric != QStringLiteral("ー") || RulePredicates::trimmedLyric(before.lyric) != QStringLiteral("ー"))
            return false;
        current = &before;
    }
    return false;
}

} // namespace

void KanaPlacementRules::checkStandalone(SongValidationContext &song, const TrackValidationContext &track,
                                         qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    const QString &lyric = track.lyricOf(index).trimmed;
    const auto kind = track.kindOf(note.id);
    // LyricClassIssue has its own error for these two kinds, in the same category; a warning here
    // would report the same note twice.
    if (kind == SynthesisGateKind::macronAfterRest || kind == SynthesisGateKind::afterStrandedSokuon)
        return;
    // The whole trimmed lyric must be one of these kana. "きゃ" is in neither group and leaves
    // without a check.
    const bool sokuon = sokuonSet().contains(lyric);
    bool joined = false;
    if (sokuon)
        joined = sokuonJoined(song, track, index);
    else if (isAttaching(lyric))
        joined = attachingJoined(song, track, index, lyric);
    else
        return;
    if (joined)
        return;
    const AppLanguage &language = AppLanguage::shared();
    // The detail depends only on which of the two groups the lyric is in, so its slot takes no
    // key. The message below names the lyric and passes it as the key.
    const auto slot = sokuon ? IssueTextMemo::Slot::standaloneSokuonDetail : IssueTextMemo::Slot::standaloneAttachingDetail;
    const QString detail = song.texts.text(slot, [&] {
        return IssueTexts::runOn(
            language.localized(sokuon ? QStringLiteral("促音「っ」は後続のモーラに繋がって初めて発音されます。")
                                      : QStringLiteral("拗音「ゃゅょ」・長音「ー」は直前のモーラに繋がって初めて発音されます。")),
            language.localized(QStringLiteral("隣の音符が無い（または休符で分断されている）ため、このままでは NEUTRINO で発音されません。隣の音符へ統合してください。")));
    });
    QList<Suggestion> fixes;
    // "ゃ" offers "や". "っ" and "ー" have no entry, so their warning carries no fix.
    if (const QString *large = largeForms().find(lyric))
        fixes.append(LyricSuggestions::setLyricSuggestion(*large));
    appendWarning(song, track, note, Category::standaloneSpecial,
                  song.texts.text(IssueTextMemo::Slot::standaloneMessage, lyric,
                                  [&] { return localizedFormat(QStringLiteral("単独「%@」音符"), lyric); }),
                  detail, fixes);
}

namespace {

std::optional<LyricFactsMemo::LyricWarning> unreadableKanaWarning(const QString &lyric)
{
    if (lyric.isEmpty() || !LyricCharacterClasses::containsUnreadableKana(lyric))
        return std::nullopt;
    // Goes on only when at least part of the lyric can be read. A sung kana lyric with nothing
    // readable gets an error from LyricClassIssue instead.
    const auto readability = LyricAnalysis::lyricReadability(lyric).kind();
    if (readability != LyricReadability::Kind::Readable && readability != LyricReadability::Kind::PartlyReadable)
        return std::nullopt;
    QList<Suggestion> fixes;
    const auto modern = LyricText::modernizingKana(lyric);
    // Without a modern spelling, or with one equal to the lyric, the warning stands alone and its
    // detail asks the user to retype the kana.
    if (modern && *modern != lyric)
        fixes.append(Suggestion{localizedFormat(QStringLiteral("「%@」に置換"), *modern),
                                SuggestionAction::setLyric(*modern)});
    return LyricFactsMemo::LyricWarning{
        Category::unreadableKana,
        localizedFormat(QStringLiteral("読めない仮名「%@」"), LyricText::unsupportedKanaCharacters(lyric)),
        AppLanguage::shared().localized(QStringLiteral("ひらがな/カタカナの範囲内ですが、NEUTRINO の表に無い字（ヶ・繰り返し記号・合字・ヷ など）です。ピアノロールで読める仮名に打ち直してください。")),
        fixes};
}

std::optional<LyricFactsMemo::LyricWarning> smallKanaWarning(const QString &lyric)
{
    if (lyric.isEmpty())
        return std::nullopt;
    const QStringList characters = UnicodeText::characters(lyric);
    const TextSet &youon = LyricCharacterClasses::youonCharacters();
    const TextMap<QString> &table = KanaPhonemeTable::kanaPhonemeTable();
    // Position of the first small kana that does not combine, or -1. One at the very start has
    // nothing to combine with; testing i == 0 first also keeps the index i - 1 in range. "きゃ"
    // passes because the table holds the pair.
    qsizetype k = -1;
    for (qsizetype i = 0; i < characters.size() && k < 0; ++i) {
        if (youon.contains(characters[i]) && (i == 0 || !table.contains(characters[i - 1] + characters[i])))
            k = i;
    }
    if (k < 0)
        return std::nullopt;
    const AppLanguage &language = AppLanguage::shared();
    // The fix is built in a copy, so the tests below still read the characters as they were typed.
    QStringList candidate = characters;
    QString label;
    QString detail;
    // Here the kana before the small one is replaced and the small one stays: "ぢゃ" becomes "じゃ".
    // The script is kept, so "ヂャ" becomes "ジャ".
    if (k > 0 && (characters[k - 1] == QStringLiteral("ぢ") || characters[k - 1] == QStringLiteral("ヂ"))) {
        candidate[k - 1] = characters[k - 1] == QStringLiteral("ぢ") ? QStringLiteral("じ") : QStringLiteral("ジ");
        label = QStringLiteral("「%@」にする（同じ音）");
        detail = QStringLiteral("「ぢゃ・ぢゅ・ぢょ」は NEUTRINO の表に無く、「ぢ」と「や・ゆ・よ」の2つの音節で歌われます。「じゃ・じゅ・じょ」と同じ音ですので、そちらに直してください。");
    } else {
        const QString small = characters[k];
        const QString large = LyricText::enlargingSmallYaYuYo(small);
        for (QString &character : candidate) {
            if (character == small)
                character = large;
        }
        label = QStringLiteral("「%@」にする（拗音→大書き）");
        detail = QStringLiteral("小書きの「ゃ・ゅ・ょ」は、前の字と組む形（きゃ・しゅ・でゃ・ゔゅ 等）が NEUTRINO の表に無いと、「や・ゆ・よ」として別の音節で歌われます。誤りなら大書き（や・ゆ・よ）等へ直してください。");
    }
    // Joined before the label is filled in, since the label quotes the whole corrected lyric and
    // not just the changed kana.
    const QString fixed = candidate.join(QString());
    QList<Suggestion> fixes;
    // A replacement that changes nothing would make a button without effect, so none is added.
    if (fixed != lyric)
        fixes.append(Suggestion{localizedFormat(label, fixed), SuggestionAction::setLyric(fixed)});
    return LyricFactsMemo::LyricWarning{Category::invalidYouon,
                                        localizedFormat(QStringLiteral("不正な拗音「%@」"), lyric),
                                        language.localized(detail), fixes};
}

// The warning, worked out once per lyric in a run, made into this note's issue.
template <typename Make>
void appendLyricWarning(SongValidationContext &song, const TrackValidationContext &track, const NoteEvent &note,
                        std::optional<std::optional<LyricFactsMemo::LyricWarning>> &memo, const QString &lyric,
                        Make make)
{
    // The outer optional says whether the lyric has been examined, the inner one whether it has a
    // warning. An examined lyric without a warning therefore holds an empty inner value and is not
    // examined again.
    if (!memo)
        memo = make(lyric);
    // The stored warning is only read; its fixes are copied into the issue, so the next note with
    // this lyric finds them intact.
    if (const auto &warning = *memo)
        appendWarning(song, track, note, warning->category, warning->message, warning->detail, warning->fixes);
}

} // namespace

void KanaPlacementRules::checkUnreadableKana(SongValidationContext &song, const TrackValidationContext &track,
                                             qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    LyricFactsMemo::Facts &facts = track.lyricOf(index);
    // The slot and the function must belong to the same check. With the slots exchanged, whichever
    // check ran first would hand its result to the other.
    appendLyricWarning(song, track, note, facts.unreadableKana, facts.trimmed, unreadableKanaWarning);
}

void KanaPlacementRules::checkSmallKana(SongValidationContext &song, const TrackValidationContext &track,
                                        qsizetype index)
{
    const NoteEvent &note = track.sortedNotes[index];
    LyricFactsMemo::Facts &facts = track.lyricOf(index);
    appendLyricWarning(song, track, note, facts.smallKana, facts.trimmed, smallKanaWarning);
}

} // namespace orvel
