#pragma once

#include "editor/synthesis_results/mixdown_kind.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {

// What the menu bar's items do. The menu does no work of its own: each item
// calls one of these. An item whose command is not set is disabled, with the
// reason in its tool tip, because what it opens is not part of this build.
struct MenuCommands {
    using Action = std::function<void()>;

    // Orvel
    Action about, quit;
    // File
    Action newWindow, newSong, open, save, snapshot, history, exportMusicXML, exportMIDI;
    std::function<QStringList()> recentFiles; // absolute paths, newest first
    std::function<void(const QString &path)> openRecent;
    Action clearRecentFiles;
    // Edit: the song's own undo and redo, used when no text field can undo.
    Action undoSong, redoSong;
    // A song is being read in: the items that would change or replace the
    // song are disabled meanwhile (new song, undo, redo, history).
    std::function<bool()> isReadingSong;
    Action parameters, settings;
    // Window
    Action backToHome, pianoRoll, mixer;
    // Help
    Action userGuide, tutorial, feedback, checkUpdate;
    // Mixdown
    std::function<std::optional<QString>(MixdownKind)> mixdownUnavailableReason;
    std::function<void(MixdownKind)> runMixdown;
    std::function<bool()> isSynthesizing;
    Action cancelSynthesis;
    std::function<bool()> autoPlayAfterSynthesis;
    std::function<void(bool)> setAutoPlayAfterSynthesis;
    Action showSynthesisLog;
    // NEUTRINO
    Action openNeutrinoSite, openNeutrinoFAQ, showTermsSummary, rescanVoices, chooseNeutrinoFolder;
};

} // namespace orvel
