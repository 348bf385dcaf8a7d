/*
 * Keeps the shortcut guide as a table of Japanese source texts and translates them only when they
 * are read. The table is built on the first call of sections() and shared from then on, while the
 * shown...() methods ask AppLanguage each time, so no translated text is held in it.
 */
#include "editor/shortcut_guide_table.h"

#include "base/app_language.h"

namespace orvel {

namespace {

// With the flag false, shownKey() returns the key untranslated, which suits caps and symbols such
// as "Ctrl+Z" or "←".
ShortcutGuideRow fixed(const char *key, const char *description)
{
    return {QString::fromUtf8(key), false, QString::fromUtf8(description)};
}

// Keys holding Japanese words, such as "ホイール", have to be made here; through fixed() they would
// stay Japanese in every language.
ShortcutGuideRow worded(const char *key, const char *description)
{
    return {QString::fromUtf8(key), true, QString::fromUtf8(description)};
}

// Each text is also its own lookup key, line breaks included, so rewording one or moving a "\n"
// changes what localized() is asked for.
QList<ShortcutGuideSection> makeSections()
{
    return {
        {QStringLiteral("ツール（左手ホームポジション）"),
         {fixed("A", "矢印 — 移動・リサイズ・範囲選択"), fixed("S", "鉛筆 — クリックで音符を置く"),
          fixed("D", "消しゴム — クリック/ドラッグで削除"), fixed("F", "ハサミ — クリック位置で分割")}},
        {QStringLiteral("再生 / 移動"),
         {fixed("Space", "再生 / 停止"), fixed("←", "1小節戻る"), fixed("→", "1小節進む"),
          worded("Shift+ルーラードラッグ", "ループ範囲(A-B)を設定")}},
        {QStringLiteral("編集"),
         {fixed("Ctrl+Z", "元に戻す"), fixed("Ctrl+Shift+Z", "やり直す"), fixed("Ctrl+X", "切り取り（選択音符）"),
          fixed("Ctrl+C", "コピー（選択音符）"), fixed("Ctrl+V", "貼り付け（再生ヘッド位置）"),
          fixed("Ctrl+M", "合成 / スラー化（選択した隣接音符）")}},
        {QStringLiteral("音符操作"),
         {fixed("Delete", "選択音符を削除"), fixed("↑ / ↓", "半音上げ / 下げ"),
          fixed("Shift+↑ / Shift+↓", "オクターブ上げ / 下げ"), worded("Shift クリック", "複数選択")}},
        {QStringLiteral("ベロシティ欄"),
         {fixed("↑ / ↓", "選択音符のベロシティ +1 / -1\n（ベロシティ欄フォーカス時）")}},
        {QStringLiteral("テンポ・拍子（ルーラー）"),
         {worded("右クリック", "テンポ変更・拍子変更を追加\n（ルーラーの上部 / 下部で異なるメニュー）"),
          worded("クリック", "再生ヘッドを移動")}},
        {QStringLiteral("スクロール / ズーム（UTAU互換）"),
         {worded("ホイール", "縦スクロール"), worded("Shift+ホイール", "横スクロール"),
          worded("Ctrl+ホイール", "縦ズーム（マウス位置を支点）"),
          worded("Ctrl+Shift+ホイール", "横ズーム（マウス位置を支点）"),
          worded("ピンチ", "縦横同時ズーム\n（Shift+ピンチで横のみ）")}},
        {QStringLiteral("その他"),
         {worded("右クリック（空白）", "ツール切り替えパネルを表示"), worded("右クリック（音符）", "音符操作メニュー"),
          worded("ダブルクリック", "音符に歌詞を入力")}},
    };
}

} // namespace

QString ShortcutGuideRow::shownKey() const
{
    return localizedKey ? AppLanguage::shared().localized(key) : key;
}

QString ShortcutGuideRow::shownDescription() const
{
    return AppLanguage::shared().localized(description);
}

QString ShortcutGuideSection::shownTitle() const
{
    return AppLanguage::shared().localized(title);
}

const QList<ShortcutGuideSection> &ShortcutGuideTable::sections()
{
    // Initialised once, on the first call; the returned reference stays valid between calls.
    static const QList<ShortcutGuideSection> table = makeSections();
    return table;
}

QString ShortcutGuideTable::title()
{
    return AppLanguage::shared().localized(QStringLiteral("キーボードショートカット"));
}

} // namespace orvel
