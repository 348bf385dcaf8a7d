/*
 * Rewrites lyrics and logs each change in the report. Four passes hand a small function to
 * rewriteLyrics, which walks the notes, compares and writes; the other two walk the notes
 * themselves, one because it also collects rests to delete, the other because it chooses between
 * two labels and fills keepWhole. Where a quick look at the UTF-16 units can rule a lyric out, it
 * comes before the full conversion. The symbol pass tries a bracket reading first and falls back
 * to plain removal, and either may answer with none.
 */
#include "validation/cleanup/lyric_character_passes.h"

#include "base/app_language.h"
#include "base/unicode_text.h"
#include "lyrics/kana_phoneme_table.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"
#include "validation/cleanup/cleanup_pass_support.h"

#include <QList>
#include <QStringList>

namespace orvel {

namespace {

using Support = CleanupPassSupport;
using PhonemeLyrics = CleanupPassSupport::PhonemeLyrics;

constexpr char16_t kVowelDropMark = u'\u2019';

bool isOpeningBracket(const QString &character)
{
    return character == u"(" || character == u"（";
}

bool isClosingBracket(const QString &character)
{
    return character == u")" || character == u"）";
}

// Decides both what a bracket may hold and where the text it replaces begins, so a change here
// moves both.
bool isReadingCharacter(const QString &character)
{
    return KanaPhonemeTable::kanaTableCharacters().contains(character) || character == QStringView(u"ー");
}

// The first UTF-16 units of every punctuation and mark character: a lyric
// holding none of them has nothing for the symbol pass to do.
bool mayHoldSymbol(char16_t unit)
{
    // Built once, on the first call; every entry must be non-empty for at(0). A false hit, such as
    // a shared high surrogate, only costs the full check. Brackets and the vowel-drop mark get
    // past this look only if one of the two sets covers their first unit.
    static const QSet<char16_t> units = [] {
        QSet<char16_t> all;
        for (const QString &character : LyricCharacterClasses::lyricPunctuation())
            all.insert(character.at(0).unicode());
        for (const QString &character : LyricCharacterClasses::lyricMarks())
            all.insert(character.at(0).unicode());
        return all;
    }();
    return units.contains(unit);
}

// This look must let through every lyric strippingUTAUResidue can change: a residue without one of
// these units would be skipped unseen. mayHoldOldKana owes the same to modernizingKana.
bool mayHoldUTAUResidue(char16_t unit)
{
    return unit == u'%' || unit == u'強' || unit == u'弱';
}

bool mayHoldOldKana(char16_t unit)
{
    return unit == u'ゐ' || unit == u'ゑ' || unit == u'ヰ' || unit == u'ヱ';
}

// The whole trimmed lyric must be the letter, so " R " is a rest and "Ra" is not. It trims for
// itself because the white-space pass runs later.
bool isRestLyric(const QString &lyric)
{
    const QString trimmed = Support::trimmedLyric(lyric);
    return trimmed == u"R" || trimmed == u"r";
}

} // namespace

void LyricCharacterPasses::nfcNormalizePass(MusicDocument &document, CleanupReport &report)
{
    Support::rewriteLyrics(document, report, QStringLiteral("濁点正規化"), PhonemeLyrics::rewritten,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               // Every lyric is composed, and rewriteLyrics drops results equal to
                               // the old text. QString compares UTF-16 units, so か followed by
                               // U+3099 (two units) differs from が (one) although both look alike.
                               return UnicodeText::composed(note.lyric);
                           });
}

void LyricCharacterPasses::utauResiduePass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("UTAU 残骸除去");
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        // Rests are gathered here and deleted after the walk; deleting inside it would shift the
        // indices and make `count` too large.
        QSet<QUuid> rests;
        const qsizetype count = std::as_const(document.tracks)[t].notes.size();
        for (qsizetype i = 0; i < count; ++i) {
            const NoteEvent &note = std::as_const(document.tracks)[t].notes.at(i);
            // Comes before the rest check, so a note with source phonemes is not deleted for
            // having the lyric "R".
            if (note.lyricIsSourcePhonemes())
                continue;
            if (isRestLyric(note.lyric)) {
                rests.insert(note.id);
                report.record(note.id, t, note.tick, action, note.lyric,
                              AppLanguage::shared().localized(QStringLiteral("(休符)")));
                continue;
            }
            if (!Support::anyUnit(note.lyric, mayHoldUTAUResidue))
                continue;
            QString stripped = LyricText::strippingUTAUResidue(note.lyric);
            if (stripped == note.lyric)
                continue;
            // This non-const access may detach the shared data, so `note` is not read past this
            // point. The row is recorded before the move, while both the old lyric and the new one
            // are intact.
            NoteEvent &changed = document.tracks[t].notes[i];
            report.record(changed.id, t, changed.tick, action, changed.lyric, stripped);
            changed.lyric = std::move(stripped);
        }
        Support::removeNotes(document.tracks[t].notes, rests);
    }
}

void LyricCharacterPasses::unreadableKanaPass(MusicDocument &document, CleanupReport &report)
{
    Support::rewriteLyrics(document, report, QStringLiteral("古い仮名→今の仮名"), PhonemeLyrics::rewritten,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               if (!Support::anyUnit(note.lyric, mayHoldOldKana))
                                   return std::nullopt;
                               return LyricText::modernizingKana(note.lyric);
                           });
}

void LyricCharacterPasses::symbolsPass(MusicDocument &document, CleanupReport &report)
{
    const QString adopted = QStringLiteral("読み仮名を採用");
    const QString removed = QStringLiteral("記号除去");
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const qsizetype count = std::as_const(document.tracks)[t].notes.size();
        for (qsizetype i = 0; i < count; ++i) {
            const NoteEvent &note = std::as_const(document.tracks)[t].notes.at(i);
            if (note.lyricIsSourcePhonemes() || !Support::anyUnit(note.lyric, mayHoldSymbol))
                continue;
            // The reading has to be tried while the brackets are still there, as removingSymbols
            // would drop them and leave base text and reading side by side. `adopts` remembers
            // which way was taken, so the two kinds of change are counted under separate labels.
            std::optional<QString> next = adoptingBracketReading(note.lyric);
            const bool adopts = next.has_value();
            if (!adopts)
                next = removingSymbols(note.lyric);
            if (!next || *next == note.lyric)
                continue;
            NoteEvent &changed = document.tracks[t].notes[i];
            if (!adopts && changed.lyric.contains(QChar(kVowelDropMark)))
                report.keepWhole.insert(changed.id);
            report.record(changed.id, t, changed.tick, adopts ? adopted : removed, changed.lyric, *next);
            changed.lyric = std::move(*next);
        }
    }
}

void LyricCharacterPasses::whitespacePass(MusicDocument &document, CleanupReport &report)
{
    // With leftAlone, rewriteLyrics skips notes whose lyric is source phonemes, so their white
    // space stays.
    Support::rewriteLyrics(document, report, QStringLiteral("空白除去"), PhonemeLyrics::leftAlone,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               // Every white-space scalar lies in the BMP.
                               if (!Support::anyUnit(note.lyric, UnicodeText::isWhitespaceOrNewline))
                                   return std::nullopt;
                               return LyricText::removingWhitespace(note.lyric);
                           });
}

void LyricCharacterPasses::emojiControlPass(MusicDocument &document, CleanupReport &report)
{
    Support::rewriteLyrics(document, report, QStringLiteral("絵文字/制御文字"), PhonemeLyrics::rewritten,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               // Works on scalars because many emoji lie outside the BMP, where a
                               // single UTF-16 unit is only half a character.
                               const std::u32string scalars = UnicodeText::scalars(note.lyric);
                               std::u32string kept;
                               kept.reserve(scalars.size());
                               for (const char32_t c : scalars) {
                                   if (LyricText::isPlainLyricScalar(c))
                                       kept.push_back(c);
                               }
                               // Scalars are only dropped, never replaced, so equal sizes mean an
                               // unchanged lyric. An empty result is not held back as in
                               // removingSymbols: a lyric without one plain scalar ends up empty.
                               if (kept.size() == scalars.size())
                                   return std::nullopt;
                               return UnicodeText::fromScalars(kept);
                           });
}

// Builds the result in `out` from left to right. For "君(きみ)と空(そら)" it appends 君, meets the
// bracket, takes 君 off again and appends きみ; then と and 空 follow, and the second bracket takes off
// only 空, as the kana と stops the search. The result is "きみとそら".
std::optional<QString> LyricCharacterPasses::adoptingBracketReading(const QString &lyric)
{
    const QStringList characters = UnicodeText::characters(Support::trimmedLyric(lyric));
    const qsizetype n = characters.size();
    QStringList out;
    out.reserve(n);
    int adopted = 0;
    qsizetype i = 0;
    while (i < n) {
        if (!isOpeningBracket(characters.at(i))) {
            out.append(characters.at(i));
            ++i;
            continue;
        }
        // `i` is the opening bracket and `j` the first closing one of either width, so "(" may be
        // closed by "）". The reading lies strictly between them.
        qsizetype j = i + 1;
        while (j < n && !isClosingBracket(characters.at(j)))
            ++j;
        if (j == n || j == i + 1)
            return std::nullopt;
        // A nested opening bracket fails here too, since it is not a reading character.
        for (qsizetype k = i + 1; k < j; ++k) {
            if (!isReadingCharacter(characters.at(k)))
                return std::nullopt;
        }
        // The reading replaces the run of text that is not kana before it.
        qsizetype runStart = out.size();
        while (runStart > 0 && !isReadingCharacter(out.at(runStart - 1)))
            --runStart;
        // A second bracket right after an adopted reading ends here: in "漢字(かん)(じ)" the text
        // before "(じ)" is already kana, so the whole lyric is refused.
        if (runStart == out.size())
            return std::nullopt;
        out.erase(out.begin() + runStart, out.end());
        for (qsizetype k = i + 1; k < j; ++k)
            out.append(characters.at(k));
        ++adopted;
        i = j + 1;
    }
    if (adopted == 0)
        return std::nullopt;
    return out.join(QString());
}

std::optional<QString> LyricCharacterPasses::removingSymbols(const QString &lyric)
{
    // One flag for each vowel-drop mark, in the order the marks stand in the lyric.
    const QList<bool> markTakesEffect = LyricAnalysis::vowelDropMarkChecks(lyric);
    const TextSet &punctuation = LyricCharacterClasses::lyricPunctuation();
    const TextSet &marks = LyricCharacterClasses::lyricMarks();
    const QString vowelDropMark = QString(QChar(kVowelDropMark));
    QString kept;
    qsizetype markIndex = 0;
    for (const QString &character : UnicodeText::characters(lyric)) {
        // Tested before the two sets, so a mark that takes effect survives even if a set lists it.
        // One without a flag is dropped.
        if (character == vowelDropMark) {
            if (markIndex < markTakesEffect.size() && markTakesEffect.at(markIndex))
                kept += character;
            // Advances for dropped marks as well; otherwise the next mark would be judged by the
            // wrong flag.
            ++markIndex;
        } else if (!punctuation.contains(character) && !marks.contains(character)) {
            kept += character;
        }
    }
    // A lyric of two punctuation characters leaves nothing and gives none, so the caller keeps it
    // as it is. One that was blank from the start is not caught here and comes back as `kept`.
    if (Support::trimmedLyric(kept).isEmpty() && !Support::trimmedLyric(lyric).isEmpty())
        return std::nullopt;
    return kept;
}

} // namespace orvel
