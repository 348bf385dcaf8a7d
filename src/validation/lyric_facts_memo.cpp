#include "validation/lyric_facts_memo.h"

#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_syllables.h"
#include "lyrics/lyric_text.h"
#include "validation/rule_predicates.h"

namespace orvel {

LyricFactsMemo::Facts &LyricFactsMemo::of(const QString &lyric)
{
    const auto found = m_facts.find(QStringView(lyric));
    if (found != m_facts.end())
        return found->second;
    Facts facts;
    facts.trimmed = RulePredicates::trimmedLyric(lyric);
    facts.normalizesToEmpty = LyricText::normalizeLyricText(lyric).isEmpty();
    facts.hasMorae = !LyricAnalysis::phonemesOfKana(lyric).morae.isEmpty();
    facts.chouonOnly = LyricAnalysis::isChouonOnly(lyric);
    facts.sokuonOnly = LyricAnalysis::isSokuonOnly(lyric);
    facts.startsWithChouonOrSokuon = LyricAnalysis::startsWithChouonOrSokuon(lyric);
    facts.phonemeCount = LyricAnalysis::phonemeCount(lyric);
    facts.trimmedReadability = LyricAnalysis::lyricReadability(facts.trimmed);
    facts.trimmedPhonemeCount = LyricAnalysis::phonemeCount(facts.trimmed);
    facts.trimmedVerdict = LyricAnalysis::lyricCharacterVerdict(facts.trimmed);
    facts.trimmedDropsAVowel = LyricAnalysis::vowelDropMarkChecks(facts.trimmed).contains(true);
    facts.trimmedSyllables = LyricSyllables::syllables(facts.trimmed).size();
    facts.trimmedShown = LyricText::revealingInvisibleCharacters(facts.trimmed);
    return m_facts.emplace(lyric, std::move(facts)).first->second;
}

} // namespace orvel
