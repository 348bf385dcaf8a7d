#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvel {

// The few facts the home panel shows beside a recent song: how many tracks
// it has and the voice and colour of its first voiced track, read from the
// head of the song file without building the song, and the file's date.
struct RecentProjectSummary {
    std::optional<int> trackCount;
    QString voice;
    std::optional<QString> colorHex; // as stored, unchecked
    std::optional<QDateTime> modified;

    friend bool operator==(const RecentProjectSummary &, const RecentProjectSummary &) = default;

    // What can be read at `path`; what cannot is left empty, so a missing
    // file gives the empty summary and any other file or unreadable song
    // only its date. Safe on any thread; keeps nothing between calls.
    static RecentProjectSummary load(const QString &path);
};

} // namespace orvel
