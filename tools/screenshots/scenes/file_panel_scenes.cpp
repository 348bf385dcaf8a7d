// The open and save panels: the MusicXML export's save panel with its two
// lines of message, opening in the song's folder.
#include "base/app_language.h"
#include "base/file_panel_folder.h"
#include "editor/ui/dialog_user_prompts.h"
#include "screenshot_scene.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

using namespace orvel;

// Photographs the MusicXML export's save panel without waiting for a user. A scratch folder gets a
// few song files and FilePanelFolder is pointed at one of them; then, for each look,
// DialogUserPrompts hands its dialog to a hook that saves the picture and returns no path, so
// nothing is exported.
ORVEL_SCREENSHOT_SCENE(file_panel_export)
{
    const QString songs = shot.scratchPath(QStringLiteral("歌"));
    QDir().mkpath(songs);
    for (const char *name : {"夜の歌.rkproj", "夜の歌.musicxml", "朝の歌.rkproj"}) {
        QFile file(songs + QLatin1Char('/') + QString::fromUtf8(name));
        // Opening for writing creates the file; it stays empty, and QFile closes it when it goes
        // out of scope.
        file.open(QIODevice::WriteOnly);
    }
    // The folder is captured by value, since the shared object keeps this function beyond the
    // statement.
    FilePanelFolder::shared().setSongFile(
        [songs]() -> std::optional<QString> { return songs + QStringLiteral("/夜の歌.rkproj"); });
    shot.eachLook([&] {
        DialogUserPrompts prompts(nullptr);
        prompts.runFileDialog = [&](QFileDialog &dialog) -> std::optional<QString> {
            dialog.resize(820, 560);
            shot.save(&dialog, QStringLiteral("file-panel-export"));
            return std::nullopt;
        };
        UserPrompts::FilePanel panel;
        const AppLanguage &language = AppLanguage::shared();
        // Put together inside the pass, so the text follows that look's language.
        panel.message =
            language.localized(QStringLiteral("MusicXML として書き出す（NEUTRINO 用に非圧縮 .musicxml）")) +
            QLatin1Char('\n') +
            language.localizedFormat(QStringLiteral("歌わせるトラック「%@」だけを書き出します（NEUTRINO "
                                                    "は複数のパートを続けて歌うため）。"),
                                     {FormatArg(QStringLiteral("メロディー"))});
        panel.nameFilters = UserPrompts::musicXMLWriteFilters();
        panel.proposedName = QStringLiteral("夜の歌.musicxml");
        panel.defaultSuffix = QStringLiteral("musicxml");
        prompts.chooseFileToSave(panel);
    });
    // The shared object outlives the scene, so the song file is cleared for whatever runs next.
    FilePanelFolder::shared().setSongFile({});
    return true;
}
