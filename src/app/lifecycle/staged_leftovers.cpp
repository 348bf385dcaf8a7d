/*
 * Names the staged files of live mixes and deletes those whose work never came to its end. While
 * the program runs, hold() and release() keep a process-wide list, which removeHeld() empties at
 * the quit; removeStale() has no list to go by and searches folders by name and modification time.
 * Both put a name through isStagedName() before deleting. The list has no lock, so its callers
 * must share one thread.
 */
#include "app/lifecycle/staged_leftovers.h"

#include "base/staging_folders.h"
#include "synthesis/staged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <QtDebug>

namespace orvel {
namespace {

QStringList &heldFiles()
{
    static QStringList held;
    return held;
}

} // namespace

QString StagedLeftovers::liveMixName()
{
    return QLatin1String(kLiveMixPrefix) + QUuid::createUuid().toString(QUuid::Id128) +
           QStringLiteral(".wav");
}

bool StagedLeftovers::isLiveMixName(const QString &fileName)
{
    static const QRegularExpression form(QStringLiteral("\\A\\.mix_live-[0-9a-f]{32}\\.wav\\z"));
    return form.match(fileName).hasMatch();
}

bool StagedLeftovers::isStagedName(const QString &fileName)
{
    return isLiveMixName(fileName) || StagedFile::isStagedName(fileName);
}

void StagedLeftovers::hold(const QString &path)
{
    StagingFolders::record(QFileInfo(path).path());
    heldFiles().append(path);
}

void StagedLeftovers::release(const QString &path)
{
    // Takes out one entry, so a path held twice needs two releases; a path not in the list changes
    // nothing.
    heldFiles().removeOne(path);
}

int StagedLeftovers::removeHeld()
{
    int removed = 0;
    for (const QString &path : std::as_const(heldFiles())) {
        // A held path of another form is never deleted. It leaves the list below all the same, as
        // does one whose removal failed, and neither is counted.
        if (!isStagedName(QFileInfo(path).fileName()) || !QFile::remove(path))
            continue;
        qInfo().noquote() << QStringLiteral("[StagedLeftovers] removed %1: its work ended with "
                                            "the program")
                                 .arg(path);
        ++removed;
    }
    heldFiles().clear();
    return removed;
}

StagedLeftovers::Sweep StagedLeftovers::removeStale(const QStringList &folders,
                                                    const QDateTime &startedAt)
{
    // These globs only narrow the listing: ".mix_live-mine.wav" matches the first one and is
    // turned down by isStagedName() below.
    const QStringList patterns{QLatin1String(kLiveMixPrefix) + QStringLiteral("*.wav"),
                               QLatin1String(StagedFile::kHiddenPrefix) + QLatin1Char('*')};
    Sweep sweep;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        if (folder.isEmpty() || seen.contains(folder))
            continue;
        seen.insert(folder);
        // Regular files only: a link or a FIFO of that name is nobody's
        // staged work.
        const QFileInfoList found = QDir(folder).entryInfoList(
            patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        bool holding = false;
        for (const QFileInfo &file : found) {
            if (!isStagedName(file.fileName()))
                continue;
            // A file modified exactly at `startedAt` counts as new, and the removal is tried only
            // on older ones.
            if (file.fileTime(QFileDevice::FileModificationTime) >= startedAt ||
                !QFile::remove(file.filePath())) {
                holding = true;
                continue;
            }
            qInfo().noquote() << QStringLiteral(
                                     "[StagedLeftovers] removed %1, left by an earlier program")
                                     .arg(file.filePath());
            ++sweep.removed;
        }
        if (holding)
            sweep.stillHolding.append(folder);
    }
    return sweep;
}

bool StagedLeftovers::isInOutputFolder(const QString &folder, const QString &outputFolder)
{
    const QString output = QFileInfo(outputFolder).canonicalFilePath();
    const QString inside = QFileInfo(folder).canonicalFilePath();
    // A path that does not exist has an empty canonical form; an empty output would leave the
    // prefix "/", which every absolute path has. The added slash keeps "/out-old" from counting as
    // inside "/out", and "/out" itself does not count either.
    return !output.isEmpty() && !inside.isEmpty() && inside.startsWith(output + QLatin1Char('/'));
}

} // namespace orvel
