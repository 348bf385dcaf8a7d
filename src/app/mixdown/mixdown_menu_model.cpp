/*
 * Builds the mixdown menu and its button label afresh on each call and keeps nothing between
 * calls. For each kind, in the order allMixdownKinds gives, one optional reason from the state
 * decides both whether the row is enabled and whether a reason line follows it.
 */
#include "app/mixdown/mixdown_menu_model.h"

#include "app/app_state.h"
#include "base/app_language.h"

namespace orvel {

QString MixdownMenuModel::reasonLine(const QString &reason)
{
    // One full-width space indents the reason beneath the title of its kind.
    return QString(QChar(0x3000)) + reason;
}

QList<MixdownMenuModel::Entry> MixdownMenuModel::entries(const AppState &state)
{
    QList<Entry> result;
    for (const MixdownKind kind : allMixdownKinds()) {
        const std::optional<QString> reason = state.mixdownUnavailableReason(kind);
        result.append({Entry::Type::kind, kind, menuTitle(kind), !reason});
        // This row carries no kind, so it cannot be taken for one that can run.
        if (reason)
            result.append({Entry::Type::reason, std::nullopt, reasonLine(*reason), false});
        // Added after any reason line, so that a reason is never cut off from its kind.
        if (kind == MixdownKind::selectedTrack || kind == MixdownKind::rangeSelectedTrack)
            result.append({Entry::Type::divider, std::nullopt, {}, false});
    }
    result.append({Entry::Type::divider, std::nullopt, {}, false});
    result.append({Entry::Type::log, std::nullopt,
                   AppLanguage::shared().localized(QStringLiteral("合成の記録を表示…")), true});
    return result;
}

MixdownMenuModel::Label MixdownMenuModel::label(bool isSynthesizing)
{
    if (isSynthesizing)
        return {QStringLiteral("waveform.path.ecg.rectangle.fill"),
                AppLanguage::shared().localized(QStringLiteral("合成中..."))};
    return {QStringLiteral("waveform.badge.mic"),
            AppLanguage::shared().localized(QStringLiteral("ミックスダウン"))};
}

} // namespace orvel
