#pragma once

#include <QString>

namespace orvel {

// A new file written under a hidden, unique name in its destination's folder
// and renamed over the destination only once it is complete, so a failed
// write never costs the file that was there and never leaves a half-written
// one under the destination's name. Until commit() succeeds the staged file
// belongs to this object and is removed with it. A destination that is not
// a regular file, or a link to one (ReplaceableFile), is refused and left as
// it is; a link to a regular file is replaced by the new file. The folder is
// listed in StagingFolders before the staged file is made there.
class StagedFile {
  public:
    // How every staged file's name begins (".orvel-<random>-<destination's
    // name>"): what a program killed while writing leaves behind.
    static constexpr const char *kHiddenPrefix = ".orvel-";

    // The staged name for `destinationName` and a random number: the
    // number in base 36 (lower case, no leading zero) between the prefix
    // and the name.
    static QString stagedName(const QString &destinationName, quint64 random);
    // Whether `fileName` is exactly such a name, and so one this class
    // made; a user's ".orvel-backup.rkproj" or ".orvel-notes" is not.
    static bool isStagedName(const QString &fileName);

    explicit StagedFile(const QString &destination);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Whether the staged file could be created; errorString() says why not.
    bool isValid() const { return !m_path.isEmpty(); }
    // The staged file (empty, created with the permissions a new file gets,
    // or those of the file it will replace). Writers open it by this path.
    const QString &path() const { return m_path; }
    const QString &destination() const { return m_destination; }
    const QString &errorString() const { return m_error; }

    // Renames the staged file over the destination in one step. On failure
    // (a destination that became a FIFO or a folder meanwhile included) the
    // destination is as it was and errorString() says why.
    bool commit();

  private:
    QString m_destination;
    QString m_path;
    QString m_error;
    bool m_committed = false;
};

} // namespace orvel
