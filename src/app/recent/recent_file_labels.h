#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// Menu labels for recently opened files, one per path in the same order. A
// file name that occurs once is its own label; a repeated one is followed by
// " — " and its folder's name, or by the whole folder path (the home folder
// written "~") when that name is repeated too.
QStringList recentFileLabels(const QStringList &paths, const QString &homeFolder);

// The same against the user's home folder.
QStringList recentFileLabels(const QStringList &paths);

} // namespace orvel
