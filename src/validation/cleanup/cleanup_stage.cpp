/*
 * Keeps the clean-up passes as one table of switch, title and function pointer, and picks from it
 * the ones whose switch is on. The list is meant to be worked through from front to back, since
 * each pass sees the lyrics and notes as the ones before it left them. A new pass therefore needs
 * a considered place in the table, not just an entry.
 */
#include "validation/cleanup/cleanup_stage.h"

#include "validation/cleanup/lyric_character_passes.h"
#include "validation/cleanup/lyric_reading_passes.h"
#include "validation/cleanup/multi_syllable_pass.h"
#include "validation/cleanup/note_structure_passes.h"
#include "validation/cleanup/standalone_kana_passes.h"
#include "validation/cleanup/time_line_passes.h"

namespace orvel {

const QList<CleanupStage> &CleanupStage::runOrder()
{
    using S = CleanupSwitch;
    // The symbol pass needs its early place for two reasons. It must still see the kanji of
    // "漢字(かんじ)", because a bracket reading replaces only text that is not kana; after the kanji
    // pass there would be nothing to replace and the reading could stand twice. It also fills the
    // report's keepWhole, so it has to come before the split into syllables. The table is built on
    // the first call and kept, so the returned reference stays valid.
    static const QList<CleanupStage> stages{
        // Characters first, so the reading passes see plain composed text.
        {S::nfcNormalize, QStringLiteral("濁点正規化（NFC）"), &LyricCharacterPasses::nfcNormalizePass},
        {S::utauResidue, QStringLiteral("UTAU 残骸除去"), &LyricCharacterPasses::utauResiduePass},
        {S::unreadableKana, QStringLiteral("古い仮名→今の仮名"), &LyricCharacterPasses::unreadableKanaPass},
        {S::symbols, QStringLiteral("記号除去"), &LyricCharacterPasses::symbolsPass},
        {S::whitespace, QStringLiteral("空白除去"), &LyricCharacterPasses::whitespacePass},
        {S::emojiControl, QStringLiteral("絵文字・制御文字除去"), &LyricCharacterPasses::emojiControlPass},
        {S::halfWidthKana, QStringLiteral("半角カナ→全角"), &LyricReadingPasses::halfWidthKanaPass},
        {S::kanjiToHiragana, QStringLiteral("漢字→ひらがな"), &LyricReadingPasses::kanjiToHiraganaPass},
        // Before the katakana pass, so a lone "ヲ" ends as "を", not "お".
        {S::particleHa, QStringLiteral("助詞「を」→「お」"), &LyricReadingPasses::particleHaPass},
        {S::foreignKana, QStringLiteral("外来音節（ヴ/ファ等）"), &LyricReadingPasses::foreignKanaPass},
        {S::standaloneChouon, QStringLiteral("単独「ー」→前母音"), &StandaloneKanaPasses::standaloneChouonPass},
        {S::standaloneSokuon, QStringLiteral("単独「っ」→次音に統合"), &StandaloneKanaPasses::standaloneSokuonPass},
        {S::standaloneYouon, QStringLiteral("単独「ゃゅょ」→前音に統合"), &StandaloneKanaPasses::standaloneYouonPass},
        {S::multiSyllable, QStringLiteral("多音節→音節ごとに分割"), &MultiSyllablePass::multiSyllablePass},
        {S::zeroLength, QStringLiteral("長さ 0 の音符を削除"), &NoteStructurePasses::zeroLengthPass},
        {S::chordToMonophonic, QStringLiteral("コード→単旋律化"), &NoteStructurePasses::chordToMonophonicPass},
        {S::overlap, QStringLiteral("音符の重なりを整える"), &NoteStructurePasses::overlapPass},
        {S::tieSlurConflict, QStringLiteral("タイ/スラー二重解消"), &NoteStructurePasses::tieSlurConflictPass},
        {S::tempoDedup, QStringLiteral("テンポ重複解消"), &TimeLinePasses::tempoDedupPass},
        {S::timeSigDedup, QStringLiteral("拍子重複解消"), &TimeLinePasses::timeSigDedupPass},
        {S::emptyHeadBars, QStringLiteral("冒頭空小節切り詰め"), &TimeLinePasses::emptyHeadBarsPass},
    };
    return stages;
}

QList<CleanupStage> CleanupStage::selected(const CleanupOptions &options)
{
    QList<CleanupStage> stages;
    // Walking the table rather than the options is what keeps the run order. With no switch on,
    // the result is empty.
    for (const CleanupStage &stage : runOrder()) {
        if (options.isOn(stage.option))
            stages.append(stage);
    }
    return stages;
}

} // namespace orvel
