#pragma once

#include <QString>

namespace orvel {

// Orvel's own data folder (~/.local/share/Orvel, or $XDG_DATA_HOME/Orvel):
// config.json, autosave.json, AutoSaves/, Images/, NEUTRINO/, mcp.sock and
// CrashReports/. The bridge orvel-mcp computes the same folder on its own.
// Synthesis outputs go to the Music folder's "Orvel" instead.
//
// The folder holds whole songs (the snapshots) and the settings, so it is
// the user's alone: whatever makes it or a folder inside it makes them 0700.
class SupportFolder {
public:
    // The folder's path; it is not created here.
    static QString path();

    // A path inside the folder.
    static QString file(const QString &name);

    // ~/Music/Orvel (the desktop's Music folder).
    static QString musicFolder();

    // mkdir -p that makes every missing folder 0700 (a folder that exists
    // keeps its mode). True when `folder` is a folder afterwards; otherwise
    // `error`, when given, holds the errno of the failure.
    static bool makePrivateFolders(const QString &folder, int *error = nullptr);

    // The data folder at `folder` (path(), or a test's own): made as above
    // when missing; when it exists, group and others lose their access to
    // it, which an older version or the desktop may have left them. A link
    // in its place is followed for use but never for the mode: the folder
    // it names keeps its own.
    static bool makePrivate(const QString &folder);
};

} // namespace orvel
