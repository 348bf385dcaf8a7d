#pragma once

#include <QString>

namespace orvel {

// A song whose newest automatic snapshot from an earlier run held no song
// that reads: the recovery says so by the song's name, beside the newest
// one that reads, or alone when none does.
struct UnreadableRecovery {
    QString folderPath; // the song's autosave folder
    QString songName;   // its file's name, else its title; empty when neither is known

    friend bool operator==(const UnreadableRecovery &, const UnreadableRecovery &) = default;
};

} // namespace orvel
