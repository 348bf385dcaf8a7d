#pragma once

#include <QUrl>
#include <QUuid>

#include <functional>

namespace orvel {

// The editor's menu commands, registered by the editor view in the
// application state; callers read the bundle each time and never keep it.
struct EditorCommands {
    QUuid token; // the registering editor
    std::function<void()> newProject;
    std::function<void()> open;
    std::function<void(const QUrl &)> openRecent;
    std::function<void()> save;
    // The toolbar's "f0で再合成": sings the pitch and timing edits.
    std::function<void()> singEdits;
    std::function<void()> snapshot;
    std::function<void()> history;
    std::function<void()> exportMusicXML;
    std::function<void()> exportMIDI;
};

} // namespace orvel
