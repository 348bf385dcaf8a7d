#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// One stored snapshot: the .rkproj file and what its .meta sidecar says.
struct AutoSaveSnapshot {
    QString path;   // the snapshot file
    QDateTime date; // from the file name; the modification time when the name holds none
    std::optional<QString> label;
    bool manual = false;
    int64_t noteCount = 0;
    QString title;
    std::optional<QString> projectPath;
    // Whether the sidecar was read; without it the fields above are their
    // defaults (a crash between the snapshot and its sidecar leaves that).
    bool sidecarRead = false;
    // Set aside by the recovery because its song did not read: it lies in
    // the song folder's part for such snapshots, listed in the history but
    // never read again.
    bool unreadable = false;

    // The song folder: the parent folder of the snapshot file, or of the
    // part it was set aside in.
    QString folderPath() const;

    friend bool operator==(const AutoSaveSnapshot &, const AutoSaveSnapshot &) = default;
};

} // namespace orvel
