#include "app/lifecycle/staged_leftovers.h"

#include "synthesis/staged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtDebug>

namespace orvel {
namespace {

QStringList &heldFiles()
{
    static QStringList held;
    return held;
}

} // namespace

void StagedLeftovers::hold(const QString &path)
{
    heldFiles().append(path);
}

void StagedLeftovers::release(const QString &path)
{
    heldFiles().removeOne(path);
}

int StagedLeftovers::removeHeld()
{
    int removed = 0;
    for (const QString &path : std::as_const(heldFiles())) {
        if (!QFile::remove(path))
            continue;
        qInfo().noquote() << QStringLiteral("[StagedLeftovers] removed %1: its work ended with "
                                            "the program")
                                 .arg(path);
        ++removed;
    }
    heldFiles().clear();
    return removed;
}

int StagedLeftovers::removeStale(const QStringList &folders, const QDateTime &startedAt)
{
    const QStringList patterns{QLatin1String(kLiveMixPrefix) + QStringLiteral("*.wav"),
                               QLatin1String(StagedFile::kHiddenPrefix) + QLatin1Char('*')};
    int removed = 0;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        if (folder.isEmpty() || seen.contains(folder))
            continue;
        seen.insert(folder);
        // Regular files only: a link or a FIFO of that name is nobody's
        // staged work.
        const QFileInfoList found = QDir(folder).entryInfoList(
            patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &file : found) {
            if (file.fileTime(QFileDevice::FileModificationTime) >= startedAt)
                continue;
            if (!QFile::remove(file.filePath()))
                continue;
            qInfo().noquote() << QStringLiteral(
                                     "[StagedLeftovers] removed %1, left by an earlier program")
                                     .arg(file.filePath());
            ++removed;
        }
    }
    return removed;
}

} // namespace orvel
