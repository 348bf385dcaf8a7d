#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace orvel {

// Replaces the file at `path` with `bytes` through a temporary file and a
// rename: the old file stays whole until the new one is complete. A link to
// a regular file is written through; a destination that is not a regular
// file (ReplaceableFile) is refused and left as it is.
// `beforeCommit`, when set, is asked once the bytes are written; false
// abandons the write as a crash at that point would (tests use it).
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         const std::function<bool()> &beforeCommit = {});

// The user's line for a file that could not be written: its name, the name
// of its folder and the system's `reason`, in the interface language. The
// reason alone ("Not a directory") says nothing of which file failed.
QString writeFailureText(const QString &path, const QString &reason);

enum class NameClaim { claimed, taken, failed };

// Moves the complete file `from` to the name `to` in one step, only if no
// file holds that name: checking first and renaming later would replace
// whatever another program created in between. `taken` leaves both files as
// they were, so the caller can try the next name.
NameClaim claimFileName(const QString &from, const QString &to, QString *error = nullptr);

// Moves the file at `path` (or whatever holds the name: a folder, a FIFO)
// to "<path>.bad", else "<path>.bad-2" and on up to "-<names>", never over
// anything: a settings file that could not be read may be one the user
// edited by hand and broke, and is kept rather than written over. True when
// it went, or when nothing is at the path (also when it went between the
// look and the rename: another program kept it aside first); otherwise
// `failure` says why. `keptAs`, when given, receives the name it went to
// (empty when nothing was moved).
// `stillJudged`, when set, is asked before each rename: false leaves what is
// at the path where it is, as another program's file that took the judged
// one's place, and counts as kept aside.
bool keepFileAside(const QString &path, int names, QString *failure,
                   QString *keptAs = nullptr, const std::function<bool()> &stillJudged = {});

} // namespace orvel
