#pragma once

#include <QString>

namespace orvel {

// The process's own scratch folder: created on first use under the system's
// temporary location with an unpredictable name and mode 0700, and removed
// with everything in it when the program ends. Generated scripts and scratch
// files go here, never under a predictable name in the shared /tmp.
class PrivateTempFolder {
public:
    // The folder's absolute path; empty when it could not be created.
    static QString path();

    // A path inside the folder for a new file: prefix + upper-case UUID +
    // suffix. Empty when the folder could not be created.
    static QString newFilePath(const QString &prefix, const QString &suffix);
};

} // namespace orvel
