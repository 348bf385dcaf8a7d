#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// What a stopped run leaves in its output folder goes with it: the files
// the program and NEUTRINO write there, in the folder and in its track
// folders, and then the folders left empty. Anything else is somebody
// else's (a file the user put there) and keeps its folder, and the folders
// above it, where it is.
struct StoppedRunFolder {
    // The files of a run folder and of its track folders: NEUTRINO's
    // outputs and inputs, a track's score and the mix.
    static const QStringList &runFileNames();
    // Removes what the run made in `folder`; `ownFiles` names the files it
    // wrote there besides (its score). True when the folder is gone.
    static bool remove(const QString &folder, const QStringList &ownFiles = {});
};

} // namespace orvel
