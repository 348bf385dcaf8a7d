#pragma once

#include <QDirIterator>
#include <QString>
#include <QStringList>

namespace orvel::test {

// Every sample file of the shared corpus (not its manifest or notes), in
// the order the folders list them; empty when the corpus is absent.
inline QStringList corpusSampleFiles(const QString &root)
{
    QStringList found;
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.endsWith(QStringLiteral(".tsv")) && !path.endsWith(QStringLiteral(".md")))
            found.append(path);
    }
    return found;
}

} // namespace orvel::test
