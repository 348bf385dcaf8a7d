#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace orvel {

// Replaces the file at `path` with `bytes` through a temporary file and a
// rename: the old file stays whole until the new one is complete.
// `beforeCommit`, when set, is asked once the bytes are written; false
// abandons the write as a crash at that point would (tests use it).
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         const std::function<bool()> &beforeCommit = {});

} // namespace orvel
