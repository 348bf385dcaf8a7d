/*
 * Builds two lyric repairs: a suggestion that spreads a note's syllables over several notes, and a
 * lyric text with its idle marks taken out. The split filters the lyric down to kana, counts the
 * syllables and divides the note's time among them. Its syllable lists and labels are cached per
 * thread, so those caches need no locking.
 */
#include "validation/syllable_split.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/text_memo.h"
#include "base/unicode_text.h"
#include "lyrics/kana_phoneme_table.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_syllables.h"

#include <algorithm>

namespace orvel {

namespace {

// The syllables of a lyric's kana (and "ー"), the rest of it left out.
QStringList kanaSyllables(const QString &lyric)
{
    const TextSet &kana = KanaPhonemeTable::kanaTableCharacters();
    QString kept;
    for (const QString &character : UnicodeText::characters(UnicodeText::trimmedOfWhitespace(lyric))) {
        if (kana.contains(character) || character == QStringLiteral("ー"))
            kept += character;
    }
    return LyricSyllables::syllables(kept);
}

// "Split into %d notes", spelled once per count and interface language.
QString splitLabel(int64_t count)
{
    thread_local QHash<std::pair<int, int64_t>, QString> labels;
    // The language is part of the key, so switching it cannot bring back a label in the old one.
    // The cache is simply emptied at 256 entries to bound its size.
    const std::pair key(static_cast<int>(AppLanguage::shared().resolved()), count);
    if (const auto found = labels.constFind(key); found != labels.cend())
        return *found;
    if (labels.size() >= 256)
        labels.clear();
    return *labels.insert(key, localizedFormat(QStringLiteral("音節ごとに音符を分ける（%d 音）"),
                                               static_cast<long long>(count)));
}

} // namespace

QList<ValidationIssue::Suggestion> SyllableSplit::syllableSplitSuggestion(const NoteEvent &note,
                                                                          qsizetype trackIndex)
{
    // A song repeats its lyrics, and each one's split is offered on every note.
    thread_local TextMemo<QStringList> memo;
    const QStringList syllables = memo.get(note.lyric, kanaSyllables);
    if (syllables.size() < 2)
        return {};
    const int64_t count = syllables.size();
    // Integer division leaves a remainder, which the last note takes up: 500 ticks over three
    // syllables become 166, 166 and 168. With fewer ticks than syllables each part is still 1
    // tick, so the added notes can run past the old end.
    const int64_t part = std::max<int64_t>(note.duration / count, 1);
    const int64_t end = note.endTick();
    QList<NoteSpec> added;
    added.reserve(count - 1);
    int64_t tick = saturatingAdd(note.tick, part);
    for (qsizetype i = 1; i < syllables.size(); ++i) {
        const bool last = i + 1 == syllables.size();
        const int64_t duration = last ? std::max<int64_t>(saturatingSub(end, tick), 1) : part;
        added.append(NoteSpec{tick, duration, note.pitch, syllables[i]});
        tick = saturatingAdd(tick, duration);
    }
    // The original note keeps its id and start; it is shortened and given the first syllable
    // before the others are added behind it. The new notes carry only tick, duration, pitch and
    // lyric.
    const SuggestionAction action = SuggestionAction::sequence({
        SuggestionAction::setTiming({NoteTimingEdit{note.id, note.tick, part}}),
        SuggestionAction::setLyrics({NoteLyricEdit{note.id, syllables.first()}}),
        SuggestionAction::addNotes(trackIndex, added),
    });
    return {ValidationIssue::Suggestion{splitLabel(count), action}};
}

QString SyllableSplit::removingIneffectiveMarks(const QString &lyric)
{
    // checks holds one answer per "’", matched by position. markIndex must therefore advance on
    // each "’", dropped or kept, or later marks would be judged by the wrong answer. A mark
    // without an answer is dropped.
    const QList<bool> checks = LyricAnalysis::vowelDropMarkChecks(lyric);
    QString result;
    qsizetype markIndex = 0;
    for (const QString &character : UnicodeText::characters(lyric)) {
        if (character == QStringLiteral("※"))
            continue;
        if (character == QStringLiteral("’")) {
            const bool effective = markIndex < checks.size() && checks.at(markIndex);
            ++markIndex;
            if (!effective)
                continue;
        }
        result += character;
    }
    return result;
}

} // namespace orvel
