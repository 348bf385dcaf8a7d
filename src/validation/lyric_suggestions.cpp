#include "validation/lyric_suggestions.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/localized_text.h"
#include "base/text_hash.h"
#include "base/unicode_text.h"
#include "lyrics/kana_conversion.h"
#include "lyrics/kana_phoneme_table.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_syllables.h"
#include "lyrics/lyric_text.h"
#include "model/imported_lyric.h"
#include "validation/rule_predicates.h"

#include <unordered_map>

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;

using localized_text::tr;

bool isReadable(const QString &text)
{
    return LyricAnalysis::lyricReadability(text).kind() == LyricReadability::Kind::Readable;
}

// The characters of the lyric that occur in a kana-table key, and "ー".
QString kanaFiltered(const QString &lyric)
{
    const TextSet &kana = KanaPhonemeTable::kanaTableCharacters();
    QString result;
    for (const QString &character : UnicodeText::characters(lyric)) {
        if (kana.contains(character) || character == QStringLiteral("ー"))
            result += character;
    }
    return result;
}

// A kanji reading with punctuation, marks and white space taken out.
QString cleanedReading(const QString &lyric)
{
    const QString reading = KanaConversion::hiraganaReadingOfLyric(lyric);
    const TextSet &punctuation = LyricCharacterClasses::lyricPunctuation();
    const TextSet &marks = LyricCharacterClasses::lyricMarks();
    QString result;
    for (const QString &character : UnicodeText::characters(reading)) {
        if (punctuation.contains(character) || marks.contains(character))
            continue;
        if (!UnicodeText::trimmedOfWhitespace(character).isEmpty())
            result += character;
    }
    return result;
}

struct Context
{
    const LyricSuggestions::Input &in;
    int64_t gap = 0;
    QString prevLyric;
    bool gapWithinTolerance = false;
};

std::optional<Suggestion> joinSuggestion(const Context &c)
{
    const auto &in = c.in;
    if (!in.previousSings || !in.previous || !c.gapWithinTolerance || c.prevLyric.isEmpty())
        return std::nullopt;
    if (c.gap == 0 && LyricAnalysis::isChouonOnly(in.lyric))
        return std::nullopt;
    const QString chouon = QStringLiteral("ー");
    if (c.gap == 0)
        return Suggestion{tr(QStringLiteral("「ー」にして前の音に続ける")), Action::setLyric(chouon)};
    const NoteTimingEdit closing{in.previous->id, in.previous->tick,
                                 saturatingSub(in.note.tick, in.previous->tick)};
    return Suggestion{localizedFormat(QStringLiteral("「ー」にして前の音に続ける（隙間 %dtk を詰める）"),
                                      static_cast<long long>(c.gap)),
                      Action::sequence({Action::setTiming({closing}), Action::setLyric(chouon)})};
}

Suggestion restSuggestion(const LyricSuggestions::Input &in)
{
    if (in.restRun.size() < 2)
        return Suggestion{tr(QStringLiteral("休符にする")), Action::removeNote()};
    return Suggestion{localizedFormat(QStringLiteral("休符にする（続く「ー」も合わせて %d 音）"),
                                      static_cast<long long>(in.restRun.size())),
                      Action::removeNotes(in.restRun)};
}

Suggestion keepSuggestion() { return Suggestion{tr(QStringLiteral("このまま（歌詞を直す）")), Action::keepAsIs()}; }

Suggestion lengthenSuggestion(const Context &c)
{
    const NoteEvent &previous = *c.in.previous;
    const QString name = c.prevLyric.isEmpty() ? previous.pitchName() : c.prevLyric;
    const NoteTimingEdit edit{previous.id, previous.tick, saturatingSub(c.in.note.endTick(), previous.tick)};
    return Suggestion{localizedFormat(QStringLiteral("前の音に足す（「%@」の長さを伸ばす）"), name),
                      Action::sequence({Action::setTiming({edit}), Action::removeNotes({c.in.note.id})})};
}

QList<Suggestion> macronAfterRestFixes(const Context &c)
{
    QList<Suggestion> list;
    if (auto join = joinSuggestion(c))
        list.append(*join);
    if (auto vowel = LyricSuggestions::vowelSuggestion(c.prevLyric))
        list.append(*vowel);
    list.append(restSuggestion(c.in));
    if (c.in.previous && c.gap == 0 && !c.in.previousSings)
        list.append(Suggestion{tr(QStringLiteral("このまま（前の歌詞を直す）")), Action::keepAsIs()});
    return list;
}

// The fixes when nothing converts the lyric: join or rest, else rest and keep.
QList<Suggestion> lastResortFixes(const Context &c)
{
    const auto &in = c.in;
    const Suggestion rest = restSuggestion(in);
    QList<Suggestion> list;
    if (auto join = joinSuggestion(c))
        list.append(*join);
    list.append(rest);
    const Suggestion keep = keepSuggestion();
    if (!in.previousSings && in.previous && c.gapWithinTolerance && !c.prevLyric.isEmpty())
        list.append(keep);
    return LyricSuggestions::appendingKeepWhenOnlyRest(list, rest, keep);
}

QList<Suggestion> unreadableFixes(const Context &c)
{
    const auto &in = c.in;
    const QString &lyric = in.lyric;
    if (LyricText::lyricRestWords().contains(lyric))
        return {restSuggestion(in)};
    if (isBreathLyric(lyric)) {
        if (!in.previous)
            return {restSuggestion(in)};
        return {Suggestion{tr(QStringLiteral("休符にして前の音にブレスを付ける")),
                           Action::sequence({Action::removeNotes({in.note.id}),
                                             Action::setBreath({in.previous->id}, true)})}};
    }
    if (LyricText::lyricJoinMarks().contains(lyric))
        return lastResortFixes(c);
    if (in.note.sourcePhonemes || lyric.startsWith(QLatin1Char('.')) || lyric.contains(QLatin1Char(' '))) {
        if (auto kana = KanaConversion::kanaFromPhonemes(lyric))
            return {LyricSuggestions::setLyricSuggestion(*kana)};
    }
    const QString fullWidth = LyricText::fullWidthKana(lyric);
    if (fullWidth != lyric && isReadable(fullWidth))
        return {LyricSuggestions::setLyricSuggestion(fullWidth)};
    if (auto kana = KanaConversion::kanaFromRomaji(lyric)) {
        if (UnicodeText::characters(lyric).size() == 1 && in.previous && c.gapWithinTolerance)
            return {lengthenSuggestion(c), LyricSuggestions::setLyricSuggestion(*kana)};
        return {LyricSuggestions::setLyricSuggestion(*kana)};
    }
    if (LyricCharacterClasses::containsKanji(lyric)) {
        const QString reading = cleanedReading(lyric);
        if (!reading.isEmpty() && isReadable(reading))
            return {LyricSuggestions::setLyricSuggestion(reading), restSuggestion(in)};
        return {restSuggestion(in), keepSuggestion()};
    }
    const QString filtered = kanaFiltered(lyric);
    if (!filtered.isEmpty() && !LyricAnalysis::isChouonOnly(filtered) && isReadable(filtered))
        return {LyricSuggestions::setLyricSuggestion(filtered)};
    return lastResortFixes(c);
}

} // namespace

QList<Suggestion> LyricSuggestions::lyricSuggestions(const Input &in)
{
    Context c{in, 0, QString(), false};
    if (in.previous) {
        c.gap = saturatingSub(in.note.tick, in.previous->endTick());
        c.prevLyric = RulePredicates::trimmedLyric(in.previous->lyric);
        c.gapWithinTolerance = 0 <= c.gap && c.gap <= in.joinTolerance;
    }
    if (in.isMacronAfterRest)
        return macronAfterRestFixes(c);
    const auto kind = in.readability.kind();
    if (kind == LyricReadability::Kind::Readable || kind == LyricReadability::Kind::Empty)
        return {};
    if (kind == LyricReadability::Kind::PartlyReadable && !LyricCharacterClasses::containsKanji(in.lyric))
        return partlyReadableFixes(in.lyric);
    return unreadableFixes(c);
}

QList<Suggestion> LyricSuggestions::partlyReadableFixes(const QString &lyric)
{
    // These depend on the lyric alone, and a long song repeats the same
    // lyrics on note after note: each list is made once per lyric and
    // interface language and shared by every issue that offers it.
    thread_local std::unordered_map<std::pair<int, QString>, QList<Suggestion>, TextHash> made;
    std::pair key(static_cast<int>(AppLanguage::shared().resolved()), lyric);
    auto found = made.find(key);
    if (found == made.end()) {
        if (made.size() >= 4096)
            made.clear();
        const QString filtered = kanaFiltered(lyric);
        QList<Suggestion> fixes;
        if (!filtered.isEmpty() && isReadable(filtered) && filtered != lyric)
            fixes = {setLyricSuggestion(filtered)};
        found = made.emplace(std::move(key), std::move(fixes)).first;
    }
    return found->second;
}

Suggestion LyricSuggestions::setLyricSuggestion(const QString &text)
{
    // The same few replacements are offered on note after note: each label
    // is spelled once per text and interface language.
    thread_local std::unordered_map<std::pair<int, QString>, QString, TextHash> labels;
    std::pair key(static_cast<int>(AppLanguage::shared().resolved()), text);
    auto found = labels.find(key);
    if (found == labels.end()) {
        if (labels.size() >= 4096)
            labels.clear();
        found = labels.emplace(std::move(key), localizedFormat(QStringLiteral("「%@」にする"), text)).first;
    }
    return Suggestion{found->second, Action::setLyric(text)};
}

std::optional<Suggestion> LyricSuggestions::vowelSuggestion(const QString &previousLyric)
{
    const auto vowel = LyricSyllables::lastVowel(previousLyric);
    if (previousLyric.isEmpty() || !vowel)
        return std::nullopt;
    return Suggestion{localizedFormat(QStringLiteral("前の音符「%@」の母音「%@」を入れる"), previousLyric, *vowel),
                      Action::setLyric(*vowel)};
}

QList<Suggestion> LyricSuggestions::appendingKeepWhenOnlyRest(const QList<Suggestion> &list,
                                                              const Suggestion &rest, const Suggestion &keep)
{
    if (list.size() == 1 && list.first() == rest)
        return list + QList<Suggestion>{keep};
    return list;
}

} // namespace orvel
