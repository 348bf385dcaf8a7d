#include "synthesis/stopped_run_folder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvel {
namespace {

// The files of `names` in `folder` (whatever they are but a folder: a link
// is removed as a link), then the folder itself when nothing else is left.
bool removeFilesThenFolder(const QString &folder, const QStringList &names)
{
    const QDir dir(folder);
    for (const QString &name : names) {
        const QFileInfo entry(dir.filePath(name));
        if ((entry.exists() || entry.isSymLink()) && (entry.isSymLink() || !entry.isDir()))
            QFile::remove(entry.filePath());
    }
    return QDir().rmdir(folder);
}

} // namespace

const QStringList &StoppedRunFolder::runFileNames()
{
    static const QStringList names{
        QStringLiteral("full.lab"),         QStringLiteral("mono.lab"),
        QStringLiteral("timing.lab"),       QStringLiteral("output.f0"),
        QStringLiteral("output.melspec"),   QStringLiteral("output.wav"),
        QStringLiteral("phrase_trace.txt"), QStringLiteral("score.musicxml"),
        QStringLiteral("mix.wav"),
    };
    return names;
}

bool StoppedRunFolder::remove(const QString &folder, const QStringList &ownFiles)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isDir())
        return false;
    // The track folders of a run of several tracks, never a link to
    // somewhere else.
    const QFileInfoList subfolders =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &sub : subfolders) {
        if (!sub.isSymLink())
            removeFilesThenFolder(sub.filePath(), runFileNames());
    }
    if (removeFilesThenFolder(folder, runFileNames() + ownFiles))
        return true;
    qInfo().noquote() << QStringLiteral("[StoppedRunFolder] 中止した合成のフォルダ %1 は、合成が作った"
                                        "もののほかにも入っているため残しました")
                             .arg(folder);
    return false;
}

} // namespace orvel
