/*
 * Holds the stored name, the display name and the help text of each mode in one table, and answers
 * the lookups from it. The mode's enum number is the row index, while the way back from a stored
 * name goes through the list of modes.
 */
#include "model/scale_assist_mode.h"

#include "base/app_language.h"

namespace orvel {

namespace {

struct ModeRow {
    const char *raw;
    const char *displayName; // UTF-8 translation keys
    const char *helpText;
};

const ModeRow &modeRow(ScaleAssistMode mode)
{
    // Rows must stand in the order of the enum, or a mode would get another mode's texts and be
    // saved under the wrong name.
    static const ModeRow rows[] = {
        {"off", "オフ", "アシスト無効。すべての音を自由に配置可能。"},
        {"display", "表示のみ", "スケール外のグリッド・鍵盤をグレーアウト。配置は自由。"},
        {"warn", "警告", "スケール外を赤で警告表示。配置は可能。"},
        {"lock", "ロック", "スケール内のみ配置可能。移動も自動でスナップ。"},
    };
    return rows[static_cast<int>(mode)];
}

} // namespace

const QList<ScaleAssistMode> &allScaleAssistModes()
{
    static const QList<ScaleAssistMode> modes = {ScaleAssistMode::Off, ScaleAssistMode::Display,
                                                 ScaleAssistMode::Warn, ScaleAssistMode::Lock};
    return modes;
}

QString rawValue(ScaleAssistMode mode)
{
    return QString::fromLatin1(modeRow(mode).raw);
}

std::optional<ScaleAssistMode> scaleAssistModeFromRawValue(const QString &raw)
{
    for (ScaleAssistMode mode : allScaleAssistModes()) {
        if (raw == QLatin1StringView(modeRow(mode).raw))
            return mode;
    }
    return std::nullopt;
}

QString displayName(ScaleAssistMode mode)
{
    // Translated at each call; the table itself keeps only the keys.
    return AppLanguage::shared().localized(QString::fromUtf8(modeRow(mode).displayName));
}

QString helpText(ScaleAssistMode mode)
{
    return AppLanguage::shared().localized(QString::fromUtf8(modeRow(mode).helpText));
}

} // namespace orvel
