#pragma once
// Reads a lyric the way NEUTRINO does: its morae and phonemes, where reading
// stops, whether it is readable at all, how many phonemes a note must carry,
// whether its vowel-drop marks take effect and which foreign character spoils
// it. The validator asks these for every note on every refresh.
#include "lyrics/kana_reading.h"
#include "lyrics/lyric_character_verdict.h"
#include "lyrics/lyric_readability.h"

#include <QList>
#include <QString>

namespace orvel {

class LyricAnalysis {
public:
    // Remembered per thread; const for the same reason as
    // UnicodeText::characters.
    static const KanaReading phonemesOfKana(const QString &lyric);
    static LyricReadability lyricReadability(const QString &lyric);
    // Phonemes NEUTRINO needs for the lyric; a lone "ー" counts one.
    static int phonemeCount(const QString &lyric);
    static bool isChouonOnly(const QString &lyric);
    // True when the text holds a scalar at which the kana reading of every
    // lyric holding it stops, whatever follows it: no kana nor what one is
    // built on, not the long-vowel or vowel-drop mark, and kept by the
    // normalisation as the start of what it composes. A lyric holding such
    // a text keeps its phoneme count whatever is joined after it, as long as
    // its normalisation stays the same (with or without combining marks).
    static bool endsKanaReading(const QString &text);
    static bool isSokuonOnly(const QString &lyric);
    static bool startsWithChouonOrSokuon(const QString &lyric);
    // Something other than a lone small kana, sokuon or long-vowel mark.
    static bool isSoundingLyric(const QString &lyric);
    // For each "’" in order: whether NEUTRINO drops the vowel before it.
    static QList<bool> vowelDropMarkChecks(const QString &lyric);
    static LyricCharacterVerdict lyricCharacterVerdict(const QString &lyric);

private:
    // phonemesOfKana without the per-thread memory.
    static KanaReading readKana(const QString &lyric);
};

} // namespace orvel
