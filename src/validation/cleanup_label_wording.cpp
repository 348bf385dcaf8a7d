/*
 * Turns the clean-up's internal titles into sentences a user can read. One function builds a fixed
 * table from title to Japanese wording on first use. The other strips the automatic-fix suffix,
 * looks up the bare title in that table, passes the result through the interface language and puts
 * the translated suffix back. A title without an entry goes through as itself.
 */
#include "validation/cleanup_label_wording.h"

#include "base/app_language.h"

namespace orvel {

namespace {

// Shared by the suffix test and the translation lookup, so the text cut off a title is the same
// text that gets looked up. The static keeps the returned reference valid between calls.
const QString &autoFixSuffix()
{
    static const QString suffix = QStringLiteral("（自動修正）");
    return suffix;
}

} // namespace

const QHash<QString, QString> &cleanupLabelWordings()
{
    // The lambda runs once, on the first call. Sentences used by two titles are built once as
    // locals, so both entries show the same wording; change the local to change both.
    static const QHash<QString, QString> wordings = [] {
        const QString sokuon = QStringLiteral("「っ」だけの音符を消し、字と長さを次の音符へ移す（初めは外してある）");
        const QString youon = QStringLiteral("「ゃゅょ」だけの音符を消し、字と長さを前の音符へ移す（同じ高さの時）");
        const QString split = QStringLiteral("1つの音符に入った何音かを、1音ずつの音符に分ける（長さは等分）");
        const QString nfc = QStringLiteral("「か」＋「゛」のように分かれた濁点・半濁点を、「が」の1字にする");
        const QString emoji = QStringLiteral("歌詞の絵文字と目に見えない字を消す");
        const QString veryShort = QStringLiteral(
            "長さ 0 やごく短い音符を消す。歌詞のある短い音符は残し、続いている所は1つにまとめて歌詞をつなげる");
        // Keys must match the titles character for character, full-width brackets and arrows
        // included. A title that differs at all falls back to being shown as it is.
        return QHash<QString, QString>{
            {QStringLiteral("UTAU 残骸除去"),
             QStringLiteral("UTAU の印（R・強・弱・%）を歌詞から消す（R だけの音符は休符にする）")},
            {QStringLiteral("記号除去"), QStringLiteral("記号（! ? 。 、 鉤括弧 …）を歌詞から消す")},
            {QStringLiteral("空白除去"), QStringLiteral("歌詞の空白と改行を消す")},
            {QStringLiteral("絵文字・制御文字除去"), emoji},
            {QStringLiteral("濁点正規化（NFC）"), nfc},
            {QStringLiteral("単独「ー」→前母音"), QStringLiteral("「ー」だけの音符を、前の音の母音にする")},
            {QStringLiteral("単独「っ」→次音に統合"), sokuon},
            {QStringLiteral("単独「ゃゅょ」→前音に統合"), youon},
            {QStringLiteral("多音節→音節ごとに分割"), split},
            {QStringLiteral("コード→単旋律化"), QStringLiteral("同時に鳴る音を1つにする（歌詞のある音を残す）")},
            {QStringLiteral("音符の重なりを整える"),
             QStringLiteral("前の音符が次の音符に食い込む所を、次の音符の頭で切る")},
            {QStringLiteral("長さ 0 の音符を削除"), veryShort},
            {QStringLiteral("単独「っ」統合"), sokuon},
            {QStringLiteral("単独小書き統合"), youon},
            {QStringLiteral("多音節→分割"), split},
            {QStringLiteral("濁点正規化"), nfc},
            {QStringLiteral("絵文字/制御文字"), emoji},
            {QStringLiteral("ごく短い音符を削除"), veryShort},
            {QStringLiteral("古い仮名→今の仮名"), QStringLiteral("古い仮名 → 今の仮名（ゐ→い・ゑ→え。発音は同じ）")},
            {QStringLiteral("半角カナ→全角"), QStringLiteral("半角カナ → 全角")},
            {QStringLiteral("漢字→ひらがな"), QStringLiteral("漢字 → ひらがな")},
            {QStringLiteral("カタカナ→ひらがな"), QStringLiteral("カタカナ → ひらがな")},
            {QStringLiteral("「を」→「お」"), QStringLiteral("助詞「を」→「お」")},
            {QStringLiteral("読み仮名を採用"), QStringLiteral("記号を歌詞から消す：読み仮名を使う")},
            {QStringLiteral("ごく短い音符をまとめる"),
             QStringLiteral("長さ 0 やごく短い音符を消す：歌詞のある音符が続く所は1つにまとめる")},
            {QStringLiteral("タイ/スラー二重解消"),
             QStringLiteral("同じ高さの音へのスラーを外す（タイと二重に付いている時）")},
            {QStringLiteral("テンポ重複解消"), QStringLiteral("同じ所に2つあるテンポを、効いている方の1つにする")},
            {QStringLiteral("拍子重複解消"), QStringLiteral("同じ所に2つある拍子を、効いている方の1つにする")},
            {QStringLiteral("冒頭空小節切り詰め"), QStringLiteral("曲の頭の空いた小節を詰める")},
        };
    }();
    return wordings;
}

// Calls itself on the title without its last suffix, so a doubly marked title ends with two
// translated suffixes.
QString localizedCleanupLabel(const QString &title)
{
    const AppLanguage &language = AppLanguage::shared();
    // The suffix is plain BMP text without combining marks, so its six
    // characters are six UTF-16 units and a plain suffix test is exact.
    const QString &suffix = autoFixSuffix();
    // For "記号除去（自動修正）", 10 units minus 6 leaves "記号除去", which has a wording. The strict size test
    // sends a title that is nothing but the suffix to the plain lookup, not to a lookup of an
    // empty title.
    if (title.size() > suffix.size() && title.endsWith(suffix))
        return localizedCleanupLabel(title.chopped(suffix.size())) + language.localized(suffix);
    return language.localized(cleanupLabelWordings().value(title, title));
}

} // namespace orvel
