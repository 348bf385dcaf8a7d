#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// The folders the program has made hidden work files in, listed in a file
// of its own in the support folder before the first such file is made in
// each. A program killed while it writes an export, a mix or a live mix
// leaves its hidden file there; the next start looks for leftovers in these
// folders (and in the synthesis runs' own) and nowhere else, so a folder
// the user merely keeps a take in is never searched. Any thread.
class StagingFolders {
  public:
    StagingFolders() = delete;

    // The list's name in the support folder.
    static constexpr const char *kListName = "staging-folders.json";

    // Where the list is kept: kListName in SupportFolder::path() until set
    // (the application state sets its own support folder's).
    static void setListFile(const QString &path);
    static QString listFile();

    // Lists `folder` unless it is listed already. False when the list
    // could not be written; the work goes on all the same, and a leftover
    // there is then left to the user.
    static bool record(const QString &folder);

    // The folders listed, each once; none when the list is missing or
    // cannot be read.
    static QStringList listed();

    // Takes `folders` off the list (once they hold nothing left behind),
    // keeping whatever was recorded meanwhile.
    static bool forget(const QStringList &folders);
};

} // namespace orvel
