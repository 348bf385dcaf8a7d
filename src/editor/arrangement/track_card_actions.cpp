/*
 * Decides what a track card's rename and menu do without changing any track: commitRename()
 * returns the change for the caller to apply, and menu() returns the entries in display order.
 */
#include "editor/arrangement/track_card_actions.h"

namespace orvel {

std::optional<TrackCardActions::Rename>
TrackCardActions::commitRename(const QList<MusicTrack> &tracks,
                               const std::optional<QUuid> &renamingID, const QString &draft)
{
    const QString name = draft.trimmed();
    if (name.isEmpty() || !renamingID)
        return std::nullopt;
    // Looked up by identifier at commit time, so tracks moved or removed during the edit cannot
    // send the name to the wrong one. The index holds only for the list passed in.
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (tracks.at(i).id == *renamingID)
            return Rename{i, name};
    }
    return std::nullopt;
}

QList<TrackCardActions::MenuEntry> TrackCardActions::menu(const MenuInput &input)
{
    const bool voiced = !input.voice.isEmpty();
    QList<MenuEntry> entries{
        {Item::OpenRoll, QStringLiteral("ピアノロールを開く"), true},
        {Item::Separator, {}, true},
        {Item::Rename, QStringLiteral("名前を変える"), true},
        {Item::ChangeColor, QStringLiteral("色を変える…"), true},
    };
    if (voiced)
        entries.append({Item::ChooseVoiceImage, QStringLiteral("声の絵を選ぶ…"), true});
    if (voiced && input.hasVoiceImage)
        entries.append({Item::RemoveVoiceImage, QStringLiteral("声の絵を外す"), true});
    // Depends on the colour override alone, not on the track having a voice.
    if (input.hasColorOverride)
        entries.append({Item::RestoreVoiceColor, QStringLiteral("声の元の色に戻す"), true});
    entries.append({Item::Separator, {}, true});
    entries.append({Item::Duplicate, QStringLiteral("トラックを複製"), true});
    // Stays listed but disabled for a single track, so the menu does not offer to delete the last
    // one.
    entries.append({Item::Delete, QStringLiteral("トラックを削除"), input.trackCount >= 2});
    return entries;
}

} // namespace orvel
