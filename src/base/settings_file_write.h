#pragma once

#include <QByteArray>
#include <QString>

namespace orvel {

// Replaces the settings file at `path` with `bytes` through
// writeFileAtomically, without ever waiting on its lock. The lock beside it
// ("<path>.lock", the one Qt's writers take) is judged before it is tried:
// only when nothing or a regular file holds that name is it taken, and only
// if it can be had at once. Otherwise (a folder, a FIFO, a link, a lock of
// a running program or of another host) the file is written without it, and
// `lockNote` says why. What is not a regular file at `path`, or where a link
// there leads, is never replaced: false with the readers' words for it. A
// file this user may not write is refused too, with the system's words.
bool writeSettingsFile(const QString &path, const QByteArray &bytes, QString *error,
                       QString *lockNote);

} // namespace orvel
