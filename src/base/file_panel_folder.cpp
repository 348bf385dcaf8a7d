/*
 * Tries the open song's folder, then the last noted one, then home, testing on each call that the
 * first two still exist.
 */
#include "base/file_panel_folder.h"

#include <QDir>
#include <QFileInfo>

namespace orvel {
namespace {

QString existingFolderOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

} // namespace

FilePanelFolder &FilePanelFolder::shared()
{
    static FilePanelFolder instance;
    return instance;
}

void FilePanelFolder::noteChosenFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // Existence is not tested here, since the folder may go before startFolder() reads it.
    m_lastFolder = QFileInfo(path).absolutePath();
}

QString FilePanelFolder::startFolder() const
{
    if (m_songFile) {
        if (const std::optional<QString> song = m_songFile()) {
            // A song whose folder is gone falls through to the noted folder.
            if (const QString folder = existingFolderOfFile(*song); !folder.isEmpty())
                return folder;
        }
    }
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    return QDir::homePath();
}

} // namespace orvel
