#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// The folder an open or save panel starts in: the open song's folder, else
// the folder of the file last chosen in a panel, else the home folder. Left
// to itself a file dialog starts in the working folder, which for a program
// started from the desktop means nothing to the user. Main thread only.
class FilePanelFolder {
  public:
    // Where the open song lives: its song file, else the file it was read
    // from; none for a song never saved or read.
    using SongFile = std::function<std::optional<QString>()>;

    // The application's one instance; created on first use, never destroyed.
    static FilePanelFolder &shared();

    void setSongFile(SongFile songFile) { m_songFile = std::move(songFile); }
    // A panel answered with this file: the next panel without a song starts
    // beside it.
    void noteChosenFile(const QString &path);

    // An existing folder, absolute.
    QString startFolder() const;

  private:
    SongFile m_songFile;
    QString m_lastFolder;
};

} // namespace orvel
