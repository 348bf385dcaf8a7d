/*
 * Labels paths in two passes: the first splits each path and counts file names and name-folder
 * pairs, the second picks the shortest form those counts allow. The counts must be complete first,
 * since a later path can make an earlier name a repeated one.
 */
#include "app/recent/recent_file_labels.h"

#include <QDir>
#include <QHash>

namespace orvel {

namespace {

struct SplitPath {
    QString fileName;
    QString folderPath;
    QString folderName;
};

SplitPath split(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    SplitPath s;
    // "/a/b/x.mid" splits into "x.mid", "/a/b" and "b"; a path without a slash is all file name,
    // with both folder parts empty.
    s.fileName = slash < 0 ? path : path.mid(slash + 1);
    s.folderPath = slash < 0 ? QString() : path.left(slash);
    const qsizetype folderSlash = s.folderPath.lastIndexOf(QLatin1Char('/'));
    s.folderName = folderSlash < 0 ? s.folderPath : s.folderPath.mid(folderSlash + 1);
    return s;
}

QString abbreviatingHome(const QString &folder, const QString &home)
{
    // With an empty home, the prefix test below would match every absolute folder.
    if (home.isEmpty() || home == QLatin1String("/"))
        return folder;
    if (folder == home)
        return QStringLiteral("~");
    // The added slash keeps home "/home/ann" from matching "/home/anna/songs".
    if (folder.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

} // namespace

QStringList recentFileLabels(const QStringList &paths, const QString &homeFolder)
{
    QList<SplitPath> parts;
    QHash<QString, int> nameCount;
    QHash<QPair<QString, QString>, int> pairCount;
    for (const QString &path : paths) {
        SplitPath s = split(path);
        ++nameCount[s.fileName];
        ++pairCount[{s.fileName, s.folderName}];
        parts.append(std::move(s));
    }
    const QString separator = QStringLiteral(" — ");
    QStringList labels;
    for (const SplitPath &s : parts) {
        // "/a/x.mid" and "/b/x.mid" differ by folder name; "/a/s/x.mid" and "/b/s/x.mid" need the
        // whole folder. The same path listed twice gets two equal labels.
        if (nameCount.value(s.fileName) <= 1)
            labels.append(s.fileName);
        else if (pairCount.value({s.fileName, s.folderName}) <= 1)
            labels.append(s.fileName + separator + s.folderName);
        else
            labels.append(s.fileName + separator + abbreviatingHome(s.folderPath, homeFolder));
    }
    return labels;
}

QStringList recentFileLabels(const QStringList &paths)
{
    return recentFileLabels(paths, QDir::homePath());
}

} // namespace orvel
