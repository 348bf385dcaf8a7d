#pragma once

#include <QString>

namespace orvel {

// Orvel's own data folder (~/.local/share/Orvel, or $XDG_DATA_HOME/Orvel):
// config.json, autosave.json, AutoSaves/, Images/, NEUTRINO/, mcp.sock and
// CrashReports/. The bridge orvel-mcp computes the same folder on its own.
// Synthesis outputs go to the Music folder's "Orvel" instead.
class SupportFolder {
public:
    // The folder's path; it is not created here.
    static QString path();

    // A path inside the folder.
    static QString file(const QString &name);

    // ~/Music/Orvel (the desktop's Music folder).
    static QString musicFolder();
};

} // namespace orvel
