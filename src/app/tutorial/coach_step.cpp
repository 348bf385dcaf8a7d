/*
 * Builds the tutorial's steps, pairing each anchor with its texts and the side its bubble prefers.
 * The Japanese texts double as lookup keys, so changing one here also means changing its entry in
 * the translations. The returned steps hold finished strings; after a change of language the list
 * has to be built again.
 */
#include "app/tutorial/coach_step.h"

#include "base/app_language.h"

namespace orvel {

QList<CoachStep> CoachStep::tutorialSteps()
{
    const AppLanguage &language = AppLanguage::shared();
    const auto step = [&language](TutorialAnchor anchor, const QString &title, const QString &body,
                                  BubbleSide side) {
        // Title and body are looked up separately, each as one whole key, including any line
        // breaks.
        return CoachStep{anchor, language.localized(title), language.localized(body), side};
    };
    // The numbers are part of the titles, so moving, adding or removing a step means renumbering
    // them by hand. Adjacent literals join into a single key, and the points where they are split
    // have no meaning.
    return {
        step(TutorialAnchor::openFolder, QStringLiteral("1. 曲を読み込む"),
             QStringLiteral("メニュー「ファイル」→「開く…」（Ctrl+O）で、VOCALOID・SynthV・CeVIO・"
                            "Piapro Studio・OpenUtau・UTAU 等のプロジェクトや MusicXML / MIDI "
                            "を読み込めます。\nこのトラック画面へファイルをドラッグ＆ドロップしても"
                            "読み込めます。"),
             BubbleSide::below),
        step(TutorialAnchor::trackCard, QStringLiteral("2. ダブルクリックでピアノロール"),
             QStringLiteral("トラックの札か、右の縮小ロールをダブルクリックすると、そのトラックの"
                            "ピアノロールが別の窓で開きます。\n音符と歌詞の入力・歌詞と音符を自動で"
                            "直す・f0 編集は、その窓で行います。"),
             BubbleSide::trailing),
        step(TutorialAnchor::trackVoice, QStringLiteral("3. 声を選ぶ"),
             QStringLiteral("このトラックで歌う声を選びます。押すと札の下に声の一覧が開き、"
                            "\u25B6\uFE0E で試聴できます。"),
             BubbleSide::trailing),
        step(TutorialAnchor::synthButton, QStringLiteral("4. ミックスダウン"),
             QStringLiteral("このボタン or Ctrl+R で、すべてのトラックを NEUTRINO で合成して"
                            "混ぜます。▾ から、選択中のトラックだけ・選択区間だけ・MusicXML "
                            "ファイルからも選べます。"),
             BubbleSide::below),
        step(TutorialAnchor::mixerButton, QStringLiteral("5. ミキサー（F8）"),
             QStringLiteral("このボタンか F8（F8 が音楽の再生などの特殊キーのキーボードでは fn+F8）"
                            "でミキサーが開き、トラックごとの音量・パン・ミュート・ソロを合わせられ"
                            "ます。\nピッチ（f0）は、合成の後にピアノロールの窓で書き換えられます。"),
             BubbleSide::below),
    };
}

} // namespace orvel
