#pragma once
// What the rules of one run of the score check ask about a lyric, worked out
// once per distinct lyric text: a long song repeats a few dozen lyrics
// thousands of times, and each question on its own costs a scan of the text
// or a look-up in a memory of its own. Every answer is the very function the
// rules would call; only how often it is called changes. One run, one thread.
#include "base/text_hash.h"
#include "lyrics/lyric_character_verdict.h"
#include "lyrics/lyric_readability.h"
#include "model/validation_issue.h"

#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>

namespace orvel {

class LyricFactsMemo {
  public:
    // A warning whose texts and fixes follow from the lyric alone.
    struct LyricWarning
    {
        ValidationIssue::Category category = ValidationIssue::Category::symbols;
        QString message;
        QString detail;
        QList<ValidationIssue::Suggestion> fixes;
    };

    struct Facts
    {
        // RulePredicates::trimmedLyric of the lyric.
        QString trimmed;
        // LyricText::normalizeLyricText of the lyric is empty.
        bool normalizesToEmpty = false;
        // LyricAnalysis of the lyric as written.
        bool hasMorae = false;
        bool chouonOnly = false;
        bool sokuonOnly = false;
        bool startsWithChouonOrSokuon = false;
        int phonemeCount = 0;
        // Of the trimmed lyric: LyricAnalysis's readability, phoneme count,
        // character verdict and whether a vowel-drop mark takes effect;
        // LyricSyllables's count; LyricText's text with invisible characters shown.
        LyricReadability trimmedReadability = LyricReadability::empty();
        int trimmedPhonemeCount = 0;
        LyricCharacterVerdict trimmedVerdict = LyricCharacterVerdict::KanaOnly;
        bool trimmedDropsAVowel = false;
        qsizetype trimmedSyllables = 0;
        QString trimmedShown;
        // The kana placement warnings about the lyric alone, filled in when
        // first asked (see KanaPlacementRules).
        std::optional<std::optional<LyricWarning>> unreadableKana;
        std::optional<std::optional<LyricWarning>> smallKana;
    };

    // The facts of the lyric; the lazily filled ones are written through it.
    Facts &of(const QString &lyric);

  private:
    std::unordered_map<QString, Facts, TextHash, std::equal_to<>> m_facts;
};

} // namespace orvel
