/*
 * Supplies the guide's shortcut table, its group order and a helper that sorts rows into groups. A
 * caller can group the rows of guideShortcuts() with groupShortcutRows() and then read the hash in
 * the order of guideShortcutGroupOrder(). The two lists are tied together only by the group text,
 * which must be spelled the same in both.
 */
#include "help/guide_shortcut.h"

namespace orvel {

namespace {

// The keys are decoded as UTF-8 too, since the arrow keys are written as "←" and "→".
GuideShortcut row(const char *group, const char *keys, const char *action)
{
    return {QString::fromUtf8(group), QString::fromUtf8(keys), QString::fromUtf8(action)};
}

} // namespace

QList<GuideShortcut> guideShortcuts()
{
    // The keys of menu commands are written as the menus show them
    // (QKeySequence's native text), so the table and the menus agree.
    static const QList<GuideShortcut> table = {
        row("ファイル", "Ctrl+N", "新規ウィンドウ"),
        row("ファイル", "Ctrl+Alt+N", "新しい曲"),
        row("ファイル", "Ctrl+O",
            "開く（.rkproj / MusicXML / MIDI / ほかの歌声合成ソフトのプロジェクト）"),
        row("ファイル", "Ctrl+S", "保存"),
        row("ファイル", "Ctrl+Shift+S", "スナップショット保存"),
        row("ファイル", "Ctrl+E", "MusicXML 書き出し"),
        row("編集", "Ctrl+Z", "取り消し"),
        row("編集", "Ctrl+Shift+Z", "やり直し"),
        row("編集", "Ctrl+A", "全選択"),
        row("編集", "Ctrl+C", "コピー"),
        row("編集", "Ctrl+X", "カット"),
        row("編集", "Ctrl+V", "ペースト"),
        row("編集", "Delete", "選んだ音符を削除"),
        row("再生", "Space", "再生 / 停止"),
        row("再生", "Home", "先頭へ移動"),
        row("再生", "←", "1小節 戻る"),
        row("再生", "→", "1小節 進む"),
        row("ミックスダウン", "Ctrl+R", "すべてのトラックをミックスダウン"),
        row("ミックスダウン", "Ctrl+Alt+R", "選択中のトラックだけをミックスダウン"),
        row("ウインドウ", "F8",
            "ミキサーを開く・閉じる（F8 が音楽の再生などの特殊キーのキーボードでは fn+F8）"),
        row("ツール", "A", "矢印ツール"),
        row("ツール", "S", "鉛筆ツール"),
        row("ツール", "D", "消しゴムツール"),
        row("ツール", "F", "ハサミツール"),
        row("その他", "Ctrl+,", "設定を開く"),
        row("その他", "Ctrl+Shift+R", "キャラクターを再スキャン"),
        row("その他", "Ctrl+Shift+?", "チュートリアルを再表示"),
        row("その他", "Esc", "歌詞確定 / 選択解除"),
    };
    return table;
}

// A group added to the table must be added here as well, or a caller that walks this list won't
// reach its rows.
QStringList guideShortcutGroupOrder()
{
    static const QStringList order = {
        QStringLiteral("ファイル"),       QStringLiteral("編集"),       QStringLiteral("再生"),
        QStringLiteral("ミックスダウン"), QStringLiteral("ウインドウ"), QStringLiteral("ツール"),
        QStringLiteral("その他"),
    };
    return order;
}

QHash<QString, QList<GuideShortcut>> groupShortcutRows(const QList<GuideShortcut> &rows)
{
    QHash<QString, QList<GuideShortcut>> groups;
    // operator[] creates an empty list the first time a group is seen, and appending keeps the
    // input order; no rows give an empty hash.
    for (const GuideShortcut &shortcut : rows)
        groups[shortcut.group].append(shortcut);
    return groups;
}

} // namespace orvel
