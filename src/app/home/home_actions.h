#pragma once

#include "app/song_read/song_open_outcome.h"

#include <QUrl>
#include <QUuid>

#include <functional>

namespace orvel {

// What the home panel asks of the editor, registered by the editor view.
struct HomeActions {
    QUuid token;
    std::function<void()> newProject;
    std::function<void()> importScore;
    std::function<void(const QUrl &)> open;
    // The same open for a caller that waits for its end (the AI channel):
    // told how it ended, and nothing shown in the window for a file that
    // does not read.
    std::function<void(const QUrl &, SongOpenDone done)> openAndReport;
};

} // namespace orvel
