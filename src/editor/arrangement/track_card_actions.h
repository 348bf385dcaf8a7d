#pragma once

#include "model/music_track.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvel {

// The decisions behind a track card's rename and context menu, over plain
// inputs.
struct TrackCardActions
{
    struct Rename
    {
        qsizetype index = 0;
        QString name;
    };
    // The rename to apply when a field's text is committed: the trimmed text
    // for the track that still carries `renamingID`. None for a blank text
    // or a track that is gone.
    static std::optional<Rename> commitRename(const QList<MusicTrack> &tracks,
                                              const std::optional<QUuid> &renamingID,
                                              const QString &draft);

    enum class Item {
        OpenRoll,
        Separator,
        Rename,
        ChangeColor,
        ChooseVoiceImage,
        RemoveVoiceImage,
        RestoreVoiceColor,
        Duplicate,
        Delete,
    };
    struct MenuEntry
    {
        Item item = Item::Separator;
        QString key; // the text's translation key; empty for a separator
        bool enabled = true;
    };
    struct MenuInput
    {
        QString voice;                // empty for a track without a voice
        bool hasVoiceImage = false;   // the voice has the user's own picture
        bool hasColorOverride = false; // the user chose the voice's colour
        qsizetype trackCount = 1;
    };
    static QList<MenuEntry> menu(const MenuInput &input);
};

} // namespace orvel
