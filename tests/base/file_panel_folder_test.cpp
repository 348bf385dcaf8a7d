/*
 * Checks which folder a file panel opens in: the song's folder, else that of the last chosen file,
 * else home, passing over a folder that no longer exists. FilePanelFolder gets the song's path
 * from a callback and the chosen paths from noteChosenFile, and startFolder weighs them when
 * asked. The test makes two real folders and leaves a third uncreated to stand for a removed one.
 */
#include "base/file_panel_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(FilePanelFolderTest, TheSongsFolderThenTheLastChosenThenHome)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("songs")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("exports")));
    const QString songs = root.filePath(QStringLiteral("songs"));
    const QString exports = root.filePath(QStringLiteral("exports"));
    const QString gone = root.filePath(QStringLiteral("gone"));

    // No file named here is ever written; only the folders exist. This shows that the folder's
    // presence decides, not the file's.
    const struct {
        const char *name;
        std::optional<QString> songFile; // none: no song file
        QString lastChosen;              // empty: nothing chosen yet
        QString expected;
    } cases[] = {
        {"song beside its file", songs + QStringLiteral("/a.rkproj"), exports + QStringLiteral("/x.wav"), songs},
        {"song file not yet written", songs + QStringLiteral("/new.rkproj"), {}, songs},
        {"song in a removed folder", gone + QStringLiteral("/a.rkproj"), exports + QStringLiteral("/x.wav"), exports},
        {"unsaved song", std::nullopt, exports + QStringLiteral("/x.wav"), exports},
        {"last folder removed since", std::nullopt, gone + QStringLiteral("/x.wav"), QDir::homePath()},
        {"nothing yet", std::nullopt, {}, QDir::homePath()},
    };
    for (const auto &c : cases) {
        FilePanelFolder folder;
        // The callback owns a copy of the path, so it does not depend on the table row.
        const std::optional<QString> song = c.songFile;
        folder.setSongFile([song] { return song; });
        folder.noteChosenFile(c.lastChosen);
        EXPECT_EQ(folder.startFolder(), c.expected) << c.name;
    }

    // Without a song the latest choice decides; an empty answer is no choice.
    FilePanelFolder folder;
    EXPECT_EQ(folder.startFolder(), QDir::homePath());
    folder.noteChosenFile(exports + QStringLiteral("/one.wav"));
    // The empty path must not wipe out the choice of one.wav before it, so the answer stays at
    // exports.
    folder.noteChosenFile(QString());
    EXPECT_EQ(folder.startFolder(), exports);
    folder.noteChosenFile(songs + QStringLiteral("/two.rkproj"));
    EXPECT_EQ(folder.startFolder(), songs);
}

} // namespace
