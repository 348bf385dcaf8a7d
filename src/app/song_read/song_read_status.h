#pragma once

#include <QString>
#include <QUuid>

namespace orvel {

// What the windows show of a song being read off the window's thread: the
// file's name, how far the read has come (0 to 1), the editor that reads it
// (its window shows the read) and whether the user opened it from the home
// panel (which then shows it too).
struct SongReadStatus {
    QString name;
    double progress = 0.0;
    QUuid editor;
    bool fromHome = false;

    friend bool operator==(const SongReadStatus &, const SongReadStatus &) = default;
};

} // namespace orvel
