/*
 * Lists the piano roll's tools and maps each to a text identifier and a localized help line.
 * Looking up an identifier walks the tool list and compares with what rawValue() returns, so a new
 * tool must be added to both to be found again.
 */
#include "model/piano_roll_tool.h"

#include "base/app_language.h"

namespace orvel {

const QList<PianoRollTool> &allPianoRollTools()
{
    static const QList<PianoRollTool> tools = {PianoRollTool::Arrow, PianoRollTool::Pencil,
                                               PianoRollTool::Eraser, PianoRollTool::Scissors};
    return tools;
}

QString rawValue(PianoRollTool tool)
{
    switch (tool) {
    case PianoRollTool::Arrow:
        return QStringLiteral("arrow");
    case PianoRollTool::Pencil:
        return QStringLiteral("pencil");
    case PianoRollTool::Eraser:
        return QStringLiteral("eraser");
    case PianoRollTool::Scissors:
        return QStringLiteral("scissors");
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a tool has no case.
    return {};
}

// The match is exact and case-sensitive; unknown or empty text gives none.
std::optional<PianoRollTool> pianoRollToolFromRawValue(const QString &raw)
{
    for (PianoRollTool tool : allPianoRollTools()) {
        if (rawValue(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

QString helpText(PianoRollTool tool, bool f0Editing)
{
    // On this desktop the modifier the arrow text names is Ctrl.
    QString key;
    switch (tool) {
    case PianoRollTool::Arrow:
        key =
            f0Editing
                ? QStringLiteral(
                      "矢印 (A) — f0編集中は Ctrl+ドラッグで範囲選択・Ctrl+クリックで1つ選択"
                      "（ドラッグはピッチ描画）")
                : QStringLiteral("矢印 (A) — 移動・右端ドラッグでリサイズ・空白ドラッグで範囲選択・"
                                 "Shift クリックで複数選択");
        break;
    case PianoRollTool::Pencil:
        key = QStringLiteral("鉛筆 (S) — 空白クリックで音符を置く。既存音符はドラッグ移動");
        break;
    case PianoRollTool::Eraser:
        key = QStringLiteral("消しゴム (D) — クリックまたはドラッグで音符を削除");
        break;
    case PianoRollTool::Scissors:
        key = QStringLiteral("ハサミ (F) — クリック位置で音符を2つに分割");
        break;
    }
    // The Japanese sentence is itself the lookup key, so rewording it above also changes the key.
    return AppLanguage::shared().localized(key);
}

} // namespace orvel
